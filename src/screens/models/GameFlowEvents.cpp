/*
 * Defines the static event and registers a reset that drops its listeners with the other static
 * state.
 */
#include "screens/models/GameFlowEvents.h"

#include "engine/core/StaticState.h"

namespace Game::Scripts::Models {

Engine::Event<> GameFlowEvents::InsufficientFundOccured;

namespace {
const bool kGameFlowEventsReset =
    Engine::StaticState::RegisterReset([] { GameFlowEvents::InsufficientFundOccured.Clear(); });
}  // namespace

}  // namespace Game::Scripts::Models
