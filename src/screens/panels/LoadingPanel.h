#pragma once

#include <memory>

#include "screens/panels/GamePanelView.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Views::Panels {

// The screen shown while the game starts.
class LoadingPanel : public GamePanelView {
public:
    static Engine::FieldList<LoadingPanel> Fields();

    using GamePanelView::Open;

    void Open(std::shared_ptr<BrixelNavigation::Models::PanelParams> params) override;
};

}  // namespace Game::Scripts::Views::Panels
