#pragma once

#include <memory>

#include "navigation/views/PanelView.h"

namespace Game::Scripts::Views::Panels {

// A game panel that reports its close from Close itself, so that it also
// reports when closed directly. The panel manager's ClosePanel reports once
// more after Close; each open reports its close once, so the close callback
// of the record runs once.
class GamePanelView : public BrixelNavigation::PanelView {
public:
    using PanelView::Open;

    void Open(std::shared_ptr<BrixelNavigation::Models::PanelParams> params) override;
    // Deactivates the panel and reports the close.
    void Close() override;
    void OnClosed() override;

private:
    bool _closeReported = false;
};

}  // namespace Game::Scripts::Views::Panels
