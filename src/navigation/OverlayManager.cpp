/*
 * Opens, closes and tracks the active overlay on top of the shared content manager. Opening by
 * content type checks for an active overlay, builds a record and passes it to the other Open,
 * which calls Initialize and then gives the record to the view. Closing asks the view to close,
 * and ContentClosed notes which overlay it was.
 */
#include "navigation/OverlayManager.h"

#include <fmt/format.h>

#include "engine/assets/FieldCodec.h"

namespace BrixelNavigation {

// The cast gives null both when nothing is active and when the active view is of another kind.
OverlayView* OverlayManager::ActiveOverlayView() const {
    return dynamic_cast<OverlayView*>(ActiveView.Get());
}

Models::ContentBase* OverlayManager::Open(const std::string& contentType) {
    if (OverlayView* active = ActiveOverlayView()) {
        Log.Error(fmt::format("Can NOT open {} overlay because {} is ALREADY active!", contentType,
                              active->ContentType));
        return nullptr;
    }
    return Open(std::make_shared<Models::OverlayParams>(contentType, false, true, true));
}

Models::ContentBase* OverlayManager::Open(std::shared_ptr<Models::OverlayParams> params) {
    if (params) {
        Log.Debug("Opening Overlay: " + params->ContentType());
    }
    // An empty record gets this far too; a null result ends the call before a view is touched.
    if (Initialize(params) == nullptr) {
        return nullptr;
    }
    if (OverlayView* overlay = ActiveOverlayView()) {
        overlay->OpenOverlay(std::move(params));
    }
    return ActiveOverlayView();
}

void OverlayManager::Close() {
    ContentManagerBase::Close();
    if (OverlayView* overlay = ActiveOverlayView()) {
        Log.Debug("Closing Overlay: " + overlay->ContentType);
        overlay->Close();
    }
}

void OverlayManager::ContentClosed(bool isSuccess) {
    if (OverlayView* overlay = ActiveOverlayView()) {
        // Noted before the base call, so it does not depend on what that call does to ActiveView.
        PreviousOverlayView = overlay;
        Log.Debug("Overlay Closed: " + overlay->ContentType);
    }
    ContentManagerBase::ContentClosed(isSuccess);
}

OverlayView* OverlayManager::GetOverlayView(const std::string& contentType) const {
    return dynamic_cast<OverlayView*>(Definitions().Get(contentType).Get());
}

void OverlayManager::CloseButtonClicked() {
    OverlayView* overlay = ActiveOverlayView();
    if (overlay == nullptr) {
        Log.Error("ActiveOverlayView is NULL!");
        return;
    }
    overlay->CloseButtonClicked();
}

Engine::FieldList<OverlayManager> OverlayManager::Fields() {
    return Engine::FieldList<OverlayManager>().Include(ContentManagerBase::Fields());
}

namespace {
const bool kOverlayManagerRegistered =
    Engine::ComponentRegistry::Register<OverlayManager>("OverlayManager");
}  // namespace

}  // namespace BrixelNavigation
