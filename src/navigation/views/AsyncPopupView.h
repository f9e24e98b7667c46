#pragma once

#include <memory>
#include <string>

#include "engine/clock/DateTime.h"
#include "engine/core/Handle.h"
#include "engine/routines/Routine.h"
#include "foundation/log/BrixLog.h"
#include "navigation/models/AsyncPopupParams.h"
#include "navigation/views/PopupView.h"

namespace BrixelNavigation {

// A popup that prepares its content before it shows: while its content routine
// runs it stays hidden behind a loading overlay, and a time-out watch may give
// up and close it. Its manager treats it as the active popup from OpenPopup on.
class AsyncPopupView : public PopupView {
public:
    // The record of the current open (a plain popup record is wrapped).
    std::shared_ptr<Models::AsyncPopupParams> PopupParams;

    void OnOpened() override;
    bool OpenPopup(std::shared_ptr<Models::PopupParams> params) override;
    void ClosePopup() override;
    void ClosePopupNow() override;
    // Acts only once the popup has finished opening.
    void CloseButtonClicked() override;

    // False refuses the open. `asyncPopupParams` is empty when the caller passed
    // a plain popup record.
    virtual bool CheckRequiredConditions(
        const std::shared_ptr<Models::AsyncPopupParams>& asyncPopupParams);
    // Prepares the content; its normal end means that the content is ready.
    virtual Engine::Routine InitializeContent();

    void InitiateAsyncOperations();
    void OnLoadingPopupClosed(std::string contentType);
    Engine::Routine WaitTimer();

protected:
    AsyncPopupView() = default;

    void OnDestroy() override;

private:
    // Made at the call, so that the view's liveness is checked before each step.
    static Engine::Routine WaitTimerSteps(Engine::Handle<AsyncPopupView> self);
    // Before the content is ready: stops its routines and closes the overlay.
    void AbandonLoading();

    // Scheduler keys of the running content preparation and time-out watch.
    std::string _contentInitializationCoroutine;
    std::string _waitTimerCoroutine;
    bool _contentInitialized = false;
    bool _popupOpened = false;
    Engine::DateTime _toBeClosedAt = Engine::DateTime::MaxValue();
    BrixelLog::BrixLog _log{"AsyncPopupView", BrixelLog::DebugLevels::Info};
};

}  // namespace BrixelNavigation
