#pragma once

#include "engine/events/Event.h"

namespace Game::Scripts::Models {

// Notifications of the game flow that the screens listen to. The game flow
// sits above the screens, so the events live here and the game flow raises them.
class GameFlowEvents {
public:
    // A purchase could not be paid: the coin counter shakes.
    static Engine::Event<> InsufficientFundOccured;
};

}  // namespace Game::Scripts::Models
