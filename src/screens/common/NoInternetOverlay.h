#pragma once

#include <memory>

#include "navigation/views/OverlayView.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::BrixelTemplates::UI::Common::Scripts {

// Covers the game while there is no connection and closes itself when the
// connection returns.
class NoInternetOverlay : public BrixelNavigation::OverlayView {
public:
    static Engine::FieldList<NoInternetOverlay> Fields();

    using OverlayView::Open;

    void Open(std::shared_ptr<BrixelNavigation::Models::OverlayParams> params) override;
    void Close() override;

    void OnInternetStatusChanged(bool hasConnection);
};

}  // namespace Game::BrixelTemplates::UI::Common::Scripts
