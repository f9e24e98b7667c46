/*
 * Adds a handler to the runtime's back event that passes the press on to Nav, or logs and drops it
 * when the panels define no main menu.
 */
#include "app/game/BackKey.h"

#include "engine/log/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiInput.h"
#include "navigation/CommonContentTypes.h"
#include "navigation/Nav.h"
#include "navigation/PanelManager.h"

namespace BrixelFight {

void RouteBackKeyToNavigation(Engine::Runtime& runtime) {
    runtime.Ui().OnBack().Add([] {
        using BrixelNavigation::Nav;
        BrixelNavigation::PanelManager* panels = Nav::Panel();
        // With no panel manager there are no definitions to look in, and the press still goes to
        // Nav.
        if (panels != nullptr &&
            panels->Definitions().TryGetValue(
                BrixelNavigation::CommonContentTypes::MainMenuPanel) == nullptr) {
            Engine::Log::Info("brixel-fight: the back key is ignored: there is no main menu");
            return;
        }
        Nav::HandleEscapeButton();
    });
}

}  // namespace BrixelFight
