#pragma once

#include "engine/events/Event.h"

namespace Jexora::Plugins::JexStats::Models {

// A model object kept as a stat: it raises PropertyChanged whenever one of its
// properties changes. A copy is a new object with the same data and no listeners, so
// models copy and assign like plain records while each listener stays on the object it
// subscribed to.
class IObservableModel {
public:
    IObservableModel() = default;
    IObservableModel(const IObservableModel&) {}
    IObservableModel& operator=(const IObservableModel&) { return *this; }
    virtual ~IObservableModel() = default;

    // No == here: one that ignored the data would make every two models equal. A model
    // type without == of its own is compared by its JSON (SameValue.h).

    Engine::Event<> PropertyChanged;
};

}  // namespace Jexora::Plugins::JexStats::Models
