/*
 * Casts the panel manager's active view, so a missing manager, no view and another kind of panel
 * all come out as null.
 */
#include "match/level/InGamePanelGuard.h"

#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "screens/panels/InGamePanel.h"

namespace Game::Scripts::Behaviours {

Views::Panels::InGamePanel* ActiveInGamePanel() {
    BrixelNavigation::PanelManager* panels = BrixelNavigation::Nav::Panel();
    if (panels == nullptr) {
        return nullptr;
    }
    return dynamic_cast<Views::Panels::InGamePanel*>(panels->ActivePanelView());
}

}  // namespace Game::Scripts::Behaviours
