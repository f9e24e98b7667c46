/*
 * Binds the three manager handles of the navigation root to their scene file names and registers
 * the component types.
 */
#include "navigation/JexNavigation.h"

#include "engine/assets/FieldCodec.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"

namespace BrixelNavigation {

Engine::FieldList<JexNavigation> JexNavigation::Fields() {
    return Engine::FieldList<JexNavigation>()
        .Add("PanelManager", &JexNavigation::PanelManager)
        .Add("PopupManager", &JexNavigation::PopupManager)
        .Add("OverlayManager", &JexNavigation::OverlayManager);
}

namespace {
// The && makes the second registration depend on the first: Nav is registered only if
// JexNavigation's call returned true.
const bool kJexNavigationRegistered =
    Engine::ComponentRegistry::Register<JexNavigation>("JexNavigation") &&
    Engine::ComponentRegistry::Register<Nav>("Nav");
}  // namespace

}  // namespace BrixelNavigation
