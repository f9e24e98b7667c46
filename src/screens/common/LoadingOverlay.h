#pragma once

#include "navigation/views/OverlayView.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::BrixelTemplates::UI::Common::Scripts {

// A plain overlay shown while content is being prepared.
class LoadingOverlay : public BrixelNavigation::OverlayView {
public:
    static Engine::FieldList<LoadingOverlay> Fields();
};

}  // namespace Game::BrixelTemplates::UI::Common::Scripts
