#pragma once

#include "engine/clock/DateTime.h"
#include "engine/core/Handle.h"
#include "navigation/JexNavigation.h"

namespace BrixelNavigation {

// The way in to the three managers for the rest of the system. Each is found
// in the loaded scene on first use and again once the cached one has gone.
class Nav : public JexNavigation {
public:
    // Empty when the scene has no active manager of that kind.
    static ::BrixelNavigation::PopupManager* Popup();
    static ::BrixelNavigation::PanelManager* Panel();
    static ::BrixelNavigation::OverlayManager* Overlay();

    // The back key: closes a popup that has a close button, goes back to the
    // main menu, and on the main menu quits on a second press within a second.
    static void HandleEscapeButton();

    static constexpr double QuitPressWindowMilliseconds = 1000.0;

private:
    static Engine::DateTime _lastQuitRequested;
    static Engine::Handle<::BrixelNavigation::PopupManager> _popup;
    static Engine::Handle<::BrixelNavigation::PanelManager> _panel;
    static Engine::Handle<::BrixelNavigation::OverlayManager> _overlay;
    static const bool _resetRegistered;
};

}  // namespace BrixelNavigation
