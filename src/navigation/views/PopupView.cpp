/*
 * Drives a popup through opening and closing. Open and restore both activate the content, hide the
 * close button and start the scale-in, whose end reports OnOpened and shows the button. Closing
 * hides the button and scales out, and that end closes the content and reports OnClosed.
 */
#include "navigation/views/PopupView.h"

#include "engine/assets/FieldCodec.h"
#include "navigation/Nav.h"
#include "navigation/PopupManager.h"
#include "navigation/views/CloseButtonVisibility.h"

namespace BrixelNavigation {

bool PopupView::OpenPopup(std::shared_ptr<Models::PopupParams> params) {
    Open(std::move(params));
    SetCloseButtonVisibility(false);
    OpeningAnimation();
    return true;
}

bool PopupView::RestorePopup(const std::any& info) {
    Restore(info);
    SetCloseButtonVisibility(false);
    OpeningAnimation();
    return true;
}

void PopupView::Restore(const std::any& /*info*/) {
    InternalActivateContent();
}

void PopupView::Open(std::shared_ptr<Models::PopupParams> params) {
    Initialize(std::move(params));
    InternalActivateContent();
}

void PopupView::ClosePopup() {
    Close();
}

// Returns while the popup is still visible: the content closes only when the scale-out ends, 0.2 s
// later.
void PopupView::Close() {
    SetCloseButtonVisibility(false);
    ClosingAnimation();
}

void PopupView::ClosePopupNow() {
    SetCloseButtonVisibility(false);
    // Without this, an end still pending would report after the close: a scale-in holding serial 1
    // now finds 2 and stays silent, and a running scale-out cannot report OnClosed a second time.
    _scale.Forget();
    ContentBase::Close();
    OnClosed();
}

void PopupView::CloseButtonClicked() {
    // A click that arrives while the button is hidden is ignored.
    if (!CloseButton || !CloseButton->GetGameObject().ActiveSelf()) {
        return;
    }
    if (PopupManager* popups = Nav::Popup()) {
        popups->Close();
    }
}

void PopupView::OpeningAnimation() {
    _scale.In(GetTransform(), [this] {
        OnOpened();
        SetCloseButtonVisibility(true);
    });
}

void PopupView::ClosingAnimation() {
    _scale.Out(GetTransform(), [this] {
        ContentBase::Close();
        OnClosed();
    });
}

void PopupView::SetCloseButtonVisibility(bool willBeOpened) {
    BrixelNavigation::SetCloseButtonVisibility(CloseButton, _closeButtonElements, willBeOpened,
                                               {this, &PopupView::CloseButtonClicked});
}

Engine::FieldList<PopupView> PopupView::Fields() {
    return Engine::FieldList<PopupView>()
        .Include(ContentBase::Fields())
        .Add("CloseButton", &PopupView::CloseButton)
        .Add("_closeButtonElements", &PopupView::_closeButtonElements);
}

}  // namespace BrixelNavigation
