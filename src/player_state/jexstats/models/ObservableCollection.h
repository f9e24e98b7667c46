#pragma once

#include "engine/events/Event.h"

namespace Jexora::Plugins::JexStats::Models {

// What the observable collections share: the Changed event, raised after every change
// of their content. Like a model, a copy has the content and none of the listeners.
class ObservableCollection {
public:
    ObservableCollection() = default;
    ObservableCollection(const ObservableCollection&) {}
    ObservableCollection& operator=(const ObservableCollection&) { return *this; }
    virtual ~ObservableCollection() = default;

    void RaiseChangedEvent() { Changed.Invoke(); }

    Engine::Event<> Changed;
};

}  // namespace Jexora::Plugins::JexStats::Models
