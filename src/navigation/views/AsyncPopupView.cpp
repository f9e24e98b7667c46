/*
 * Loads a popup's content behind an overlay and shows the popup once that is done. OpenPopup
 * records the request, brings up the overlay and starts two routines, a timer and the content
 * loading. If loading ends first, the timer is stopped, the overlay closes and
 * OnLoadingPopupClosed opens the view; if the timer ends first, ClosePopup gives up.
 * _contentInitialized tells the two phases apart, and the closing methods depend on it.
 */
#include "navigation/views/AsyncPopupView.h"

#include "engine/clock/UtcClock.h"
#include "engine/core/Handle.h"
#include "engine/routines/Waits.h"
#include "foundation/coroutine/CoroutineController.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"

namespace BrixelNavigation {

using BrixelCoroutine::CoroutineController;

namespace {
// Pause between two looks at the deadline, so a timeout may be noticed about this much late.
constexpr double kTimerCheckSeconds = 0.1;
}  // namespace

bool AsyncPopupView::OpenPopup(std::shared_ptr<Models::PopupParams> params) {
    // The view can be opened repeatedly, so flags left from the last open are reset first.
    _contentInitialized = false;
    _popupOpened = false;
    // A plain popup request fails this cast and is wrapped with -1, which means it has no time
    // limit.
    auto asyncParams = std::dynamic_pointer_cast<Models::AsyncPopupParams>(params);
    PopupParams =
        asyncParams ? asyncParams : std::make_shared<Models::AsyncPopupParams>(*params, -1);
    Initialize(PopupParams);
    if (!CheckRequiredConditions(asyncParams)) {
        Close();
        return false;
    }
    // Opened before the routines start, because the loading callback checks for an active overlay
    // to decide whether to wait.
    if (PopupParams->ShowLoadingOverlay) {
        if (OverlayManager* overlays = Nav::Overlay()) {
            overlays->Open(std::make_shared<Models::OverlayParams>(
                PopupParams->LoadingOverlayContentType, false, false, false));
        }
    }
    // With a wait of 30 the deadline is 30 seconds from now; with -1 it is the largest date, which
    // the timer does not reach.
    _toBeClosedAt = PopupParams->WaitTimeInSeconds == -1
                        ? Engine::DateTime::MaxValue()
                        : Engine::UtcClock::Now().AddSeconds(PopupParams->WaitTimeInSeconds);
    InitiateAsyncOperations();
    return true;
}

void AsyncPopupView::InitiateAsyncOperations() {
    Engine::Routine timer = WaitTimer();
    // The key is taken before the routine is moved away; it is the handle for stopping it later.
    _waitTimerCoroutine = CoroutineController::GenerateKey(timer);
    CoroutineController::StartCoroutine(std::move(timer), false);

    Engine::Routine content = InitializeContent();
    _contentInitializationCoroutine = CoroutineController::GenerateKey(content);
    Engine::Handle<AsyncPopupView> self(this);
    CoroutineController::StartCoroutine(std::move(content), false, [self](bool isStopped) {
        // A stopped load must not show the popup, and the view may have been destroyed in the
        // meantime.
        if (isStopped || !self) {
            return;
        }
        CoroutineController::StopCoroutine(self->_waitTimerCoroutine);
        // Must be set before the overlay closes, since OnLoadingPopupClosed opens the popup only
        // when it is true.
        self->_contentInitialized = true;
        OverlayManager* overlays = Nav::Overlay();
        if (!self->PopupParams->ShowLoadingOverlay || overlays == nullptr ||
            overlays->ActiveOverlayView() == nullptr) {
            // With no overlay to wait for, the handler is called directly, using the awaited
            // content type so that it passes the check there.
            self->OnLoadingPopupClosed(self->PopupParams->LoadingOverlayContentType);
            return;
        }
        // The popup shows once the overlay has finished closing.
        overlays->Closed.Add({self.Get(), &AsyncPopupView::OnLoadingPopupClosed});
        overlays->Close();
    });
}

void AsyncPopupView::OnLoadingPopupClosed(std::string contentType) {
    // The overlay manager reports every overlay it closes; others are ignored and the subscription
    // stays.
    if (contentType != PopupParams->LoadingOverlayContentType) {
        return;
    }
    if (OverlayManager* overlays = Nav::Overlay()) {
        overlays->Closed.Remove({this, &AsyncPopupView::OnLoadingPopupClosed});
    }
    if (_contentInitialized) {
        Open(std::shared_ptr<Models::PopupParams>(PopupParams));
        SetCloseButtonVisibility(false);
        OpeningAnimation();
    }
}

Engine::Routine AsyncPopupView::WaitTimer() {
    return WaitTimerSteps(this);
}

// Takes a handle rather than using `this`, so that after each pause the loop can notice a
// destroyed view and end.
Engine::Routine AsyncPopupView::WaitTimerSteps(Engine::Handle<AsyncPopupView> self) {
    while (self) {
        if (Engine::UtcClock::Now() > self->_toBeClosedAt) {
            self->_log.Info("Waiting timer has finished. Closing popup!");
            self->ClosePopup();
            co_return;
        }
        co_yield Engine::WaitRealSeconds(kTimerCheckSeconds);
    }
}

void AsyncPopupView::ClosePopup() {
    // Comes before the flag is cleared: AbandonLoading reads it, and a false value would make it
    // treat a loaded popup as still loading.
    AbandonLoading();
    Close();
    _contentInitialized = false;
}

void AsyncPopupView::ClosePopupNow() {
    // Closed while loading, it must not show itself when the content is ready.
    AbandonLoading();
    PopupView::ClosePopupNow();
    _contentInitialized = false;
}

void AsyncPopupView::AbandonLoading() {
    // Once the content is ready, the loading callback has already stopped the timer and dealt with
    // the overlay.
    if (_contentInitialized) {
        return;
    }
    CoroutineController::StopCoroutine(_contentInitializationCoroutine);
    CoroutineController::StopCoroutine(_waitTimerCoroutine);
    if (OverlayManager* overlays = Nav::Overlay()) {
        overlays->Close();
    }
}

void AsyncPopupView::OnDestroy() {
    // Gone while loading: its routines must not hold their keys any longer.
    if (_contentInitialized || !PopupParams) {
        return;
    }
    for (const std::string& key : {_contentInitializationCoroutine, _waitTimerCoroutine}) {
        // Either routine may have ended already, so only running ones are stopped.
        if (CoroutineController::IsCoroutineRunning(key)) {
            CoroutineController::StopCoroutine(key);
        }
    }
}

void AsyncPopupView::OnOpened() {
    PopupView::OnOpened();
    _popupOpened = true;
}

void AsyncPopupView::CloseButtonClicked() {
    // Clicks are ignored until OnOpened has run, so the button cannot close a popup that is still
    // loading or animating in.
    if (_popupOpened) {
        PopupView::CloseButtonClicked();
    }
}

bool AsyncPopupView::CheckRequiredConditions(
    const std::shared_ptr<Models::AsyncPopupParams>& /*asyncPopupParams*/) {
    return true;
}

Engine::Routine AsyncPopupView::InitializeContent() {
    // Yields once and ends, so loading completes after a single step.
    co_yield nullptr;
}

}  // namespace BrixelNavigation
