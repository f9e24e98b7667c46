#pragma once

#include "engine/assets/FieldListFwd.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace BrixelNavigation {

class OverlayManager;
class PanelManager;
class PopupManager;

// The scene's navigation root, with references to its three managers for the
// scene set-up. Nav finds the managers by itself.
class JexNavigation : public Engine::Component {
public:
    // The fields that scene files set.
    static Engine::FieldList<JexNavigation> Fields();

    Engine::Handle<::BrixelNavigation::PanelManager> PanelManager;
    Engine::Handle<::BrixelNavigation::PopupManager> PopupManager;
    Engine::Handle<::BrixelNavigation::OverlayManager> OverlayManager;
};

}  // namespace BrixelNavigation
