#pragma once

namespace Game::Scripts::Views::Panels {
class InGamePanel;
}  // namespace Game::Scripts::Views::Panels

namespace Game::Scripts::Behaviours {

// The in-game panel when it is the panel manager's active view; empty while
// another panel shows, so that the fight goes on without its HUD.
Views::Panels::InGamePanel* ActiveInGamePanel();

}  // namespace Game::Scripts::Behaviours
