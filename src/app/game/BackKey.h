#pragma once

namespace Engine {
class Runtime;
}

namespace BrixelFight {

// The platform's back key (Escape in a window) goes to the navigation's escape
// handling: a closable popup closes, a panel goes back to the main menu, the
// main menu quits on a second press within a second. This game has no main
// menu, so there the press is ignored: going "back" to it would close the
// screen in use (the HUD mid-fight) and open nothing in its place.
void RouteBackKeyToNavigation(Engine::Runtime& runtime);

}  // namespace BrixelFight
