/*
 * Runs an overlay from open to close, either scaled or at once as its record asks. Opening stores
 * the record, activates the object, then reports OnOpened and shows the close button; closing
 * hides the button first and reports OnClosed last. A click on the button goes through the overlay
 * manager, which is looked up at that moment.
 */
#include "navigation/views/OverlayView.h"

#include <glm/vec3.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Transform.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/views/CloseButtonVisibility.h"

namespace BrixelNavigation {

void OverlayView::OpenOverlay(std::shared_ptr<Models::OverlayParams> params) {
    // Copied before the next line moves `params` away; Animated() reads this copy here and again
    // at close.
    OverlayParams = params;
    Open(std::move(params));
    // No click listener is attached until opening has finished.
    SetCloseButtonVisibility(false);
    GetTransform().SetLocalScale(glm::vec3(1.0f));
    if (!Animated()) {
        _scale.Forget();
        OnOpened();
        SetCloseButtonVisibility(true);
        return;
    }
    _scale.In(GetTransform(), [this] {
        OnOpened();
        SetCloseButtonVisibility(true);
    });
}

void OverlayView::Open(std::shared_ptr<Models::OverlayParams> params) {
    Initialize(std::move(params));
    InternalActivateContent();
}

void OverlayView::CloseOverlay() {
    Close();
}

void OverlayView::Close() {
    SetCloseButtonVisibility(false);
    if (!Animated()) {
        _scale.Forget();
        // The qualified call only deactivates the object; a plain Close() would re-enter this
        // override.
        ContentBase::Close();
        OnClosed();
        return;
    }
    _scale.Out(GetTransform(), [this] {
        ContentBase::Close();
        OnClosed();
    });
}

void OverlayView::CloseButtonClicked() {
    // Ignores a click without a button or once the button is hidden.
    if (!CloseButton || !CloseButton->GetGameObject().ActiveSelf()) {
        return;
    }
    if (OverlayManager* overlays = Nav::Overlay()) {
        overlays->Close();
    }
}

void OverlayView::SetCloseButtonVisibility(bool willBeOpened) {
    // The qualifier is needed because this member hides the free function of the same name.
    BrixelNavigation::SetCloseButtonVisibility(CloseButton, _closeButtonElements, willBeOpened,
                                               {this, &OverlayView::CloseButtonClicked});
}

bool OverlayView::Animated() const {
    // An overlay never opened through OpenOverlay has no record: it animates.
    return !OverlayParams || OverlayParams->AnimationEnabled;
}

Engine::FieldList<OverlayView> OverlayView::Fields() {
    return Engine::FieldList<OverlayView>()
        .Include(ContentBase::Fields())
        .Add("CloseButton", &OverlayView::CloseButton)
        .Add("_closeButtonElements", &OverlayView::_closeButtonElements);
}

namespace {
const bool kOverlayViewRegistered = Engine::ComponentRegistry::Register<OverlayView>("OverlayView");
}  // namespace

}  // namespace BrixelNavigation
