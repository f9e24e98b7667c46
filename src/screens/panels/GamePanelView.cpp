/*
 * Lets one close report through per open, by a flag that Open clears again.
 */
#include "screens/panels/GamePanelView.h"

namespace Game::Scripts::Views::Panels {

void GamePanelView::Open(std::shared_ptr<BrixelNavigation::Models::PanelParams> params) {
    _closeReported = false;
    PanelView::Open(std::move(params));
}

void GamePanelView::Close() {
    ContentBase::Close();
    OnClosed();
}

void GamePanelView::OnClosed() {
    if (_closeReported) {
        return;
    }
    // Set before the report, so that a Close made from inside it returns early.
    _closeReported = true;
    PanelView::OnClosed();
}

}  // namespace Game::Scripts::Views::Panels
