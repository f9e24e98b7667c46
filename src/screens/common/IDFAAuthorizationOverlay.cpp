/*
 * Runs one showing of the consent screen. OnWake prepares the texts, the glow image's original
 * colour and the button clicks; Open keeps the request, raises the stored show count, listens for
 * status changes and starts the glow. "Later" closes at once and then runs the backend's callback,
 * while "Allow" starts the backend's request and leaves closing to the status event. Both
 * decisions are reported with the flags held in _params.
 */
#include "screens/common/IDFAAuthorizationOverlay.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "backend/client/BrixGm.h"
#include "backend/idfa/BrixGmIDFAController.h"
#include "engine/assets/FieldCodec.h"
#include "engine/settings/Settings.h"
#include "engine/tween/Tween.h"
#include "foundation/facebook/BrixFacebookController.h"
#include "screens/helpers/ColorExtensions.h"

namespace Game::BrixelTemplates::UI::Common::Scripts {

using BrixelGM::BrixGmIDFAController;
using Game::Scripts::Helpers::ColorExtensions;

namespace {
// The report carries its flags as the texts "True" and "False", not as JSON booleans.
const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}
}  // namespace

int IDFAAuthorizationOverlay::_totalShowCount() {
    return Engine::Settings::GetInt(_totalShowCountKey, 0);
}

void IDFAAuthorizationOverlay::OnWake() {
    _headerString = std::make_unique<BrixelGM::RemoteSettings::RemoteString>(
        "idfaAuthorizationHeader",
        "<b><color=#02CE55>Allow now</color></b>, so you will not be distracted by random ads "
        "later!");
    _descriptionString = std::make_unique<BrixelGM::RemoteSettings::RemoteString>(
        "idfaAuthorizationDesc", "97% of users want to see tailored ads.");
    // Taken before any tween has touched the image, so StopGlow has a fixed colour to return to.
    if (_glowImage) {
        _initialGlowColor = _glowImage->Color();
    }
    // The buttons' clicks, as the layout wires them.
    if (_laterButton) {
        _laterButton->OnClick().Add({this, &IDFAAuthorizationOverlay::LaterClicked});
    }
    if (_allowButton) {
        _allowButton->OnClick().Add({this, &IDFAAuthorizationOverlay::AllowClicked});
    }
}

void IDFAAuthorizationOverlay::Open(
    std::shared_ptr<BrixelNavigation::Models::OverlayParams> params) {
    // The cast and the fallback both read params, so they must come before it is moved into the
    // base Open.
    _params = std::dynamic_pointer_cast<IDFAAuthorizationOverlayParams>(params);
    if (!_params) {
        // Opened by content type alone: a request with neither flag.
        _params = std::make_shared<IDFAAuthorizationOverlayParams>(
            false, false, params->ContentType(), params->IgnoreCloseButton,
            params->ShowBackgroundImage, params->AnimationEnabled);
    }
    // Counted before a decision can be reported: with nothing stored the count reads 0, becomes 1
    // here, and a decision in that first showing reports 1.
    Engine::Settings::SetInt(_totalShowCountKey, _totalShowCount() + 1);
    BrixGmIDFAController::AuthorizationStatusChanged.Add(
        {this, &IDFAAuthorizationOverlay::OnAuthorizationStatusChanged});
    OverlayView::Open(std::move(params));
    // An earlier decision left both buttons disabled, so a reopened overlay has to enable them
    // again.
    ToggleDecisionButtonSet(true);
    if (_headerText) {
        _headerText->SetText(_headerString->Value());
    }
    if (_descriptionText) {
        _descriptionText->SetText(_descriptionString->Value());
    }
    // Ends a glow left from an earlier showing and restores full alpha, so the new tween starts
    // from 1 and not from a half-faded value.
    StopGlow();
    if (_glowImage) {
        Engine::Handle<Engine::Ui::Image> glow = _glowImage;
        // Fades alpha from 1 to 0 in GlowTime and back again, repeating until it is killed. The
        // lambdas hold a handle and test it on each call, as the image may be gone by then.
        _glowTween =
            Engine::Tween::To<glm::vec4>([glow] { return glow ? glow->Color() : glm::vec4(0.0f); },
                                         [glow](glm::vec4 color) {
                                             if (glow) {
                                                 glow->SetColor(color);
                                             }
                                         },
                                         ColorExtensions::Alpha(glow->Color(), 0.0f), GlowTime)
                .SetLoops(-1, Engine::LoopType::Yoyo)
                .SetLink(*glow);
    }
}

void IDFAAuthorizationOverlay::Close() {
    // Must name the same object and method as the Add in Open; each Open is paired with one
    // removal here.
    BrixGmIDFAController::AuthorizationStatusChanged.Remove(
        {this, &IDFAAuthorizationOverlay::OnAuthorizationStatusChanged});
    OverlayView::Close();
    StopGlow();
}

void IDFAAuthorizationOverlay::StopGlow() {
    _glowTween.Kill();
    _glowTween = Engine::TweenHandle();
    if (_glowImage) {
        // Puts back the original red, green and blue but forces alpha to 1, whatever alpha the
        // image had at wake.
        _glowImage->SetColor(ColorExtensions::Alpha(_initialGlowColor, 1.0f));
    }
}

void IDFAAuthorizationOverlay::AllowClicked() {
    StopGlow();
    // Blocks a second click while the request is pending; the overlay stays open until the status
    // changes.
    ToggleDecisionButtonSet(false);
    ReportDecision("Allow");
    BrixGmIDFAController::RequestAuthorization(_params->OpenedAtStart, _params->IsInitial);
}

void IDFAAuthorizationOverlay::LaterClicked() {
    ToggleDecisionButtonSet(false);
    ReportDecision("Later");
    // Closing first drops the status subscription, so a status change raised during the callback
    // no longer reaches this overlay.
    Close();
    BrixGmIDFAController::ExecuteCallback();
}

void IDFAAuthorizationOverlay::OnAuthorizationStatusChanged(
    BrixelGM::Models::IDFAAuthorizationStatus /*status*/) {
    // The value is ignored: whichever status arrives, the consent screen is finished.
    Close();
}

void IDFAAuthorizationOverlay::ReportDecision(std::string decision) {
    // The flags of the open the decision was made in.
    const bool atStart = _params && _params->OpenedAtStart;
    const bool isInitial = _params && _params->IsInitial;
    // The work may run after this overlay is gone, so the flags are captured by value and the
    // overlay by handle. Only the log line needs it; the event is reported either way.
    Engine::Handle<IDFAAuthorizationOverlay> self(this);
    BrixelGM::BrixGm::DoAfterInitialized([self, decision, atStart, isInitial] {
        const auto& config = BrixelGM::BrixGm::Config();
        // Without a config both test values are reported as 0.
        const int abTestId = config ? config->AbTestId : 0;
        const int abTestGroup = config ? config->AbTestGroup : 0;
        // Read when the callback runs, not at the click.
        const int count = _totalShowCount();
        if (self) {
            self->Log.Debug(fmt::format(
                "Facebook - ATTCustomOverlay event Reported!\nAbTestId: {0}\nAbTestGroup: "
                "{1}\nResult: {2}\nAtStart: {3}\nIsInitial: {4}\nShowCount: {5}",
                abTestId, abTestGroup, decision, TrueFalse(atStart), TrueFalse(isInitial), count));
        }
        Engine::Json parameters = Engine::Json::object();
        parameters["AbTestId"] = abTestId;
        parameters["AbTestGroup"] = abTestGroup;
        parameters["Result"] = decision;
        parameters["AtStart"] = TrueFalse(atStart);
        parameters["IsInitial"] = TrueFalse(isInitial);
        parameters["Count"] = count;
        BrixelFacebook::BrixFacebookController::Report("ATTCustomOverlay", std::nullopt,
                                                       std::move(parameters));
    });
}

void IDFAAuthorizationOverlay::ToggleDecisionButtonSet(bool isEnabled) {
    if (_laterButton) {
        _laterButton->SetInteractable(isEnabled);
    }
    if (_allowButton) {
        _allowButton->SetInteractable(isEnabled);
    }
}

Engine::FieldList<IDFAAuthorizationOverlay> IDFAAuthorizationOverlay::Fields() {
    // The strings name the bound fields and the base class's fields are included first; renaming a
    // member does not change its string.
    return Engine::FieldList<IDFAAuthorizationOverlay>()
        .Include(OverlayView::Fields())
        .Add("_headerText", &IDFAAuthorizationOverlay::_headerText)
        .Add("_descriptionText", &IDFAAuthorizationOverlay::_descriptionText)
        .Add("_laterButton", &IDFAAuthorizationOverlay::_laterButton)
        .Add("_allowButton", &IDFAAuthorizationOverlay::_allowButton)
        .Add("_glowImage", &IDFAAuthorizationOverlay::_glowImage);
}

namespace {
const bool kIDFAAuthorizationOverlayRegistered =
    Engine::ComponentRegistry::Register<IDFAAuthorizationOverlay>("IDFAAuthorizationOverlay");
}  // namespace

}  // namespace Game::BrixelTemplates::UI::Common::Scripts
