#pragma once

#include "engine/events/Event.h"

namespace BrixelNavigation::Models {

// A panel that plays entrance animations; popups wait until they are over.
class IPanelAnimationsHandler {
public:
    virtual ~IPanelAnimationsHandler() = default;

    // Raised with isSkipped when the animations have finished or were skipped.
    virtual Engine::Event<bool>& AllAnimationsFinished() = 0;
    virtual bool IsAnimationsFinished() const = 0;
};

}  // namespace BrixelNavigation::Models
