/*
 * Opens like the other game panels, then clears the inherited success flag; its scene fields are
 * those of PanelView.
 */
#include "screens/panels/LoadingPanel.h"

#include "engine/assets/FieldCodec.h"

namespace Game::Scripts::Views::Panels {

void LoadingPanel::Open(std::shared_ptr<BrixelNavigation::Models::PanelParams> params) {
    GamePanelView::Open(std::move(params));
    // After the base call, so that false stands once Open returns.
    IsSuccess = false;
}

Engine::FieldList<LoadingPanel> LoadingPanel::Fields() {
    return Engine::FieldList<LoadingPanel>().Include(PanelView::Fields());
}

namespace {
const bool kLoadingPanelRegistered =
    Engine::ComponentRegistry::Register<LoadingPanel>("LoadingPanel");
}  // namespace

}  // namespace Game::Scripts::Views::Panels
