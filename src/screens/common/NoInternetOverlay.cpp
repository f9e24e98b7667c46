/*
 * Ties the overlay's lifetime to the connection status: Open subscribes to status changes, a
 * change to connected calls Close, and Close unsubscribes.
 */
#include "screens/common/NoInternetOverlay.h"

#include "engine/assets/FieldCodec.h"
#include "foundation/utils/InternetConnectionController.h"

namespace Game::BrixelTemplates::UI::Common::Scripts {

using BrixelUtils::InternetConnectionController;

void NoInternetOverlay::Open(std::shared_ptr<BrixelNavigation::Models::OverlayParams> params) {
    // Subscribed before the base Open, so a status change raised while opening is already heard.
    InternetConnectionController::StatusChanged.Add(
        {this, &NoInternetOverlay::OnInternetStatusChanged});
    OverlayView::Open(std::move(params));
}

void NoInternetOverlay::Close() {
    // The same object and method pair as in Open, or the overlay would stay subscribed after
    // closing.
    InternetConnectionController::StatusChanged.Remove(
        {this, &NoInternetOverlay::OnInternetStatusChanged});
    OverlayView::Close();
}

void NoInternetOverlay::OnInternetStatusChanged(bool hasConnection) {
    // A change to disconnected leaves the overlay as it is.
    if (hasConnection) {
        Close();
    }
}

Engine::FieldList<NoInternetOverlay> NoInternetOverlay::Fields() {
    return Engine::FieldList<NoInternetOverlay>().Include(OverlayView::Fields());
}

namespace {
const bool kNoInternetOverlayRegistered =
    Engine::ComponentRegistry::Register<NoInternetOverlay>("NoInternetOverlay");
}  // namespace

}  // namespace Game::BrixelTemplates::UI::Common::Scripts
