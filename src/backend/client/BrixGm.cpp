/*
 * Carries out the handshake with the tracker and keeps its results in one static state: the
 * status, the settings, the raw answer and the offset to the server's clock. Initialize() stores
 * the config and, once there is a connection, starts a coroutine that posts the form and checks
 * the answer. A good answer is applied and announced through Initialized and then StatusChanged; a
 * failed attempt books another Initialize() for later. Code that needs the results goes through
 * DoAfterInitialized(), which acts at once or waits for the event.
 */
#include "backend/client/BrixGm.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "backend/client/BrixGmHelper.h"
#include "backend/client/BrixGmRequest.h"
#include "backend/client/InitializationAnswer.h"
#include "backend/livetune/BrixGmLiveTune.h"
#include "backend/progress/BrixGmPlayerProgress.h"
#include "backend/remote_settings/BrixGmRemoteSettings.h"
#include "backend/reporting/BrixGmReporting.h"
#include "engine/clock/UtcClock.h"
#include "engine/core/StaticState.h"
#include "engine/json/Culture.h"
#include "engine/json/JsonParse.h"
#include "engine/json/JsonText.h"
#include "engine/loop/Time.h"
#include "engine/platform/Platform.h"
#include "foundation/coroutine/CoroutineController.h"
#include "foundation/utils/DateTimeExtensions.h"
#include "foundation/utils/InternetConnectionController.h"

namespace BrixelGM {

using BrixelCoroutine::CoroutineController;
using Models::BrixGmGameSettings;
using Models::InitializationStatus;

BrixGm::State BrixGm::_state;

// The parameters begin as an empty value, not a null pointer, because they are dereferenced
// without a check.
BrixGm::State::State() : _parameters(std::make_unique<Engine::Json>()) {}
BrixGm::State::~State() = default;

// Subscriptions, config, status and the mark of an earlier failure all go with the old state, so
// the next Initialize() starts as the first one did.
void BrixGm::ResetState() {
    // Events cannot be moved, so the state is ended and begun again in place; the
    // public references keep naming its fields.
    std::destroy_at(&_state);
    std::construct_at(&_state);
}

// Exists for the side effect of its initialization, which registers the reset before anything has
// to ask for it.
const bool BrixGm::_resetRegistered = Engine::StaticState::RegisterReset(&BrixGm::ResetState);

namespace {

// What went wrong with the transfer, in a few words a host can show.
std::string TransportReason(const Engine::WebRequest& request) {
    switch (request.Failure()) {
        case Engine::WebFailure::ConnectionRefused:
            return "connection refused";
        case Engine::WebFailure::HostNotFound:
            return "host not found";
        case Engine::WebFailure::TimedOut:
            return "timed out";
        case Engine::WebFailure::CutOff:
            return "transfer cut off";
        case Engine::WebFailure::TooLarge:
            return "answer too large";
        case Engine::WebFailure::Certificate: {
            // curl's text names the problem after a prefix of its own.
            std::string what = request.Error();
            // "SSL certificate problem: certificate has expired" is thus reported as "certificate
            // rejected: certificate has expired".
            for (std::string_view prefix : {"SSL certificate problem: ", "SSL: "}) {
                if (what.starts_with(prefix)) {
                    what.erase(0, prefix.size());
                    break;
                }
            }
            return "certificate rejected: " + what;
        }
        default:
            return request.Error();
    }
}

// The transport failure, else the server's own error text (from the parsed answer), else
// the HTTP status, else what was wrong with the answer.
std::string FailureReason(const Engine::WebRequest& request, const Engine::Json& answer) {
    constexpr size_t kReasonBytes = 200;
    if (!request.Error().empty()) {
        return TransportReason(request);
    }
    if (answer.is_object()) {
        if (auto it = answer.find("Error"); it != answer.end() && it->is_string()) {
            return BrixGmHelper::BodyExcerpt(it->get_ref<const std::string&>(), kReasonBytes);
        }
    }
    if (request.ResponseCode() != 200) {
        return "HTTP " + std::to_string(request.ResponseCode());
    }
    // Reached only with status 200, no transport error and no "Error" text: the body broke the
    // success rule or lacked a field the handshake needs.
    return "malformed answer";
}

// The handshake's own fields after the common envelope; "advertiserId" only when there
// is one.
Engine::WebForm InitializationForm(const BrixGmConfig& config, const std::string& advertisingId) {
    // The envelope takes its key and game id from the stored config, so that must be set before
    // this is called.
    Engine::WebForm form = BrixGm::CreateRequest();
    form.AddField("platform", std::to_string(config.PlatformId()));
    form.AddField("environment", std::to_string(config.Environment()));
    form.AddField("deviceId", config.DeviceId());
    form.AddField("userAge", std::to_string(config.UserAge()));
    form.AddField("lang", config.Language);
    form.AddField("deviceModel", config.DeviceModel);
    form.AddField("deviceOs", config.DeviceOs);
    form.AddField("clientVersion",
                  Engine::Culture::Invariant().FormatFloat(config.ClientVersion()));
    if (!advertisingId.empty()) {
        form.AddField("advertiserId", advertisingId);
    }
    form.AddField("refSource", BrixGmConfig::GetNonEmptyRefSource());
    form.AddField("adjustId", "NotIntegrated");
    return form;
}

}  // namespace

// The settings are stored first: the parameter has been moved from, so the progress object must
// read its flag from GameSettings.
BrixGm::BrixGm(BrixGmGameSettings gameSettings) {
    GameSettings = std::move(gameSettings);
    Reporting = std::make_unique<BrixGmReporting>();
    LiveTune = std::make_unique<BrixGmLiveTune>();
    PlayerProgress = std::make_unique<BrixGmPlayerProgress>(GameSettings.PersistentProgressEnabled);
}

// Torn down in the reverse of the order in which the constructor made them.
BrixGm::~BrixGm() {
    PlayerProgress.reset();
    LiveTune.reset();
    Reporting.reset();
}

// Works before Initialize() as well: without a config the form carries an empty key and game id 0.
Engine::WebForm BrixGm::CreateRequest() {
    Engine::WebForm form;
    form.AddField("clientApiVersion", Engine::Culture::Invariant().FormatDouble(_clientApiVersion));
    form.AddField("secretKey", _state._config ? _state._config->SecretKey() : std::string());
    form.AddField("gameId", std::to_string(_state._config ? _state._config->GameId() : 0));
    return form;
}

Engine::DateTime BrixGm::ServerTimeNow() {
    const Engine::DateTime now = Engine::UtcClock::Now();
    if (!IsInitialized()) {
        return now;
    }
    // Both times lie in the calendar, so the difference cannot overflow; a device clock
    // that moved far since can still take the result past either end, where it stays.
    const int64_t ticks = std::clamp(now.Ticks() - _state._serverClientTimeDiff, int64_t{0},
                                     Engine::DateTime::MaxTicks);
    return Engine::DateTime::FromTicks(ticks, now.Kind());
}

// Made on first use, so a caller may subscribe before the handshake; the reference holds until the
// state is reset.
RemoteSettings::BrixRemoteSettingsProvider& BrixGm::RemoteSettings() {
    if (!_state._remoteSettings) {
        _state._remoteSettings = std::make_shared<RemoteSettings::BrixGmRemoteSettings>();
    }
    return *_state._remoteSettings;
}

std::weak_ptr<RemoteSettings::BrixRemoteSettingsProvider> BrixGm::RemoteSettingsHandle() {
    // Called for its side effect: without it the handle could be empty.
    RemoteSettings();
    return _state._remoteSettings;
}

void BrixGm::DoAfterInitialized(InitializedHandler action) {
    if (IsInitialized()) {
        action(*_state._parameters, GameSettings);
        return;
    }
    // The event's arguments can be ignored, as Invoke() is given these same two objects.
    Initialized.AddOnce([action = std::move(action)](const Engine::Json&, BrixGmGameSettings&) {
        action(*_state._parameters, GameSettings);
    });
}

void BrixGm::DoAfterInitialized(std::function<void()> action) {
    // Naming the handler type selects the overload above, which keeps the choice between now and
    // later in one place.
    DoAfterInitialized(InitializedHandler(
        [action = std::move(action)](const Engine::Json&, BrixGmGameSettings&) { action(); }));
}

void BrixGm::SetStatus(InitializationStatus status) {
    if (status == _state._status) {
        return;
    }
    // Stored before the event is raised, so a listener that reads the status sees the new one.
    // Setting the same status again raises nothing.
    _state._status = status;
    StatusChanged.Invoke(status);
}

void BrixGm::Initialize(std::shared_ptr<BrixGmConfig> config) {
    if (IsInitialized()) {
        Log.Error("Already initialized!", "Initialize");
        return;
    }
    _state._config = std::move(config);
    // A missing config or id 0 ends here with no retry and no change of status.
    if (!_state._config || _state._config->GameId() == 0) {
        Log.Error("Please change default gameId to a valid value!");
        return;
    }
    // Set before the call below, whose action moves the status on to Initializing; in the other
    // order the older status could overwrite the newer one.
    if (!BrixelUtils::InternetConnectionController::HasConnection()) {
        SetStatus(InitializationStatus::WaitingToConnectInternet);
    }
    BrixelUtils::InternetConnectionController::DoAfterConnectionAvailable([] {
        Log.Debug("Initialization is started");
        SetStatus(InitializationStatus::Initializing);
        CoroutineController::StartCoroutine(InitializeRoutine());
    });
}

Engine::Routine BrixGm::InitializeRoutine() {
    // Checked again because another attempt may have succeeded between Initialize() and the start
    // of this routine.
    if (IsInitialized()) {
        Log.Error("Already initialized!", "InitializeRoutine");
        co_return;
    }
    // Whatever throws during the attempt (a status listener, say) makes it a failed
    // attempt like any other, so the retry still comes.
    try {
        // The routine's own reference keeps this config alive across the waits, even if a later
        // Initialize() replaces the stored one.
        std::shared_ptr<BrixGmConfig> config = _state._config;
        if (Engine::Platform::Current().Kind() == Engine::RuntimePlatform::IPhone) {
            // The wait ends when the id has arrived or after five seconds, and the handshake goes
            // on either way, if need be without the id.
            auto advertisingIdOrTimeout = std::make_shared<WaitUntilWithTimeout>(
                [config] { return config->IsAdvertisingIdReceived; }, 5.0f);
            co_yield std::shared_ptr<Engine::CustomWait>(advertisingIdOrTimeout);
        }

        std::optional<std::string> advertisingId = BrixGmConfig::AdvertisingId();
        // The secret key never goes to the log.
        Log.Debug(fmt::format(
            "GameId: {}\nPlatform: {}\nDeviceId: {}\nAdvertisingId: {}\nUserAge: "
            "{}\nLanguage: {}\nDeviceModel: {}\nDeviceOs: {}",
            config->GameId(), config->PlatformId(), config->DeviceId(), advertisingId.value_or(""),
            config->UserAge(), config->Language, config->DeviceModel, config->DeviceOs));

        // Remembered until the answer comes: the id is marked as updated only if this request
        // carried it and the handshake succeeded.
        const bool advertiserIdSent = advertisingId.has_value() && !advertisingId->empty();
        Engine::WebForm form = InitializationForm(*config, advertisingId.value_or(""));

        Log.Debug("Sending INITIALIZATION request");
        int timeout = 5;
        // The first attempt gets 5 seconds; after a failure, attempts get 10 and show the retrying
        // status in place of Initializing.
        if (_state._failedOnce) {
            SetStatus(InitializationStatus::RetryingToSolveConnectionProblems);
            timeout = 10;
        }
        auto request = PostToTracker("/initialize", std::move(form), timeout);
        co_yield std::shared_ptr<Engine::CustomWait>(request);

        Log.Debug("Received initialization response.");
        // The one parse of the answer, read by the rule, the handshake and the reason.
        Engine::Json answer = Engine::JsonParse::Outside(request->Text());
        // A status and a whole JSON body can arrive on a transfer that then timed out or was
        // cut off: the transport error decides first.
        bool succeeded = IsAnswered200(*request) &&
                         BrixGmHelper::IsServerSuccess(request->Text(), answer) &&
                         ApplyInitializationResponse(answer, advertiserIdSent);
        if (!succeeded) {
            // Asked first, so that the message and its body excerpt are not built when they would
            // not be printed.
            if (Log.WillPrint(BrixelLog::DebugLevels::Error)) {
                Log.Error(
                    fmt::format("Initialization FAILED!\nresponseCode: {}\nerror: {}\ntext: {}",
                                request->ResponseCode(), request->Error(),
                                BrixGmHelper::BodyExcerpt(request->Text())));
            }
            // The answer is still whole here: ApplyInitializationResponse() moves it away only
            // after the point where it can return false.
            OnInitializationFailed(FailureReason(*request, answer));
        }
    } catch (const std::exception& error) {
        OnInitializationThrew(error.what());
    } catch (...) {
        OnInitializationThrew("an unknown exception");
    }
}

void BrixGm::OnInitializationThrew(const std::string& what) {
    if (IsInitialized()) {
        // A handler of Initialized threw: the handshake itself succeeded.
        Log.Error("A handler of the initialization threw: " + what, "InitializeRoutine");
        // The throw may have skipped the SetStatus() that follows Initialized.Invoke(), so it is
        // made up for here. If the status was already set, this does nothing.
        SetStatus(InitializationStatus::Initialized);
        return;
    }
    Log.Error("Initialization FAILED!\nexception: " + what, "InitializeRoutine");
    OnInitializationFailed(what);
}

bool BrixGm::ApplyInitializationResponse(Engine::Json& response, bool advertiserIdSent) {
    // Everything is read before anything is applied: an answer that lacks what the
    // backend must send is a failed attempt, retried as usual.
    std::optional<InitializationAnswer> answer = InitializationAnswer::Read(response, Log);
    if (!answer) {
        return false;
    }
    *_state._parameters = std::move(response);
    PlayerId = answer->playerId;
    // An answer without a test leaves the config's test values as they were.
    if (answer->abTest) {
        _state._config->AbTestId = answer->abTest->first;
        _state._config->AbTestGroup = answer->abTest->second;
    }
    if (advertiserIdSent) {
        BrixGmConfig::SetIsAdvertisingIdUpdated(true);
    }
    // Read into a separate object and then copied, so GameSettings stays the same object for those
    // who hold a reference to it.
    BrixGmGameSettings received;
    Models::from_json(answer->gameSettings, received);
    GameSettings.CopyFrom(received);
    if (answer->serverTimeMs) {
        SetServerTime(BrixelUtils::DateTimeExtensions::FromUnixTimestamp(*answer->serverTimeMs));
    }
    // Raised after the id, settings and server time are in place, so handlers find them complete.
    // StatusChanged follows, so its listeners hear of the success after these handlers have run.
    Initialized.Invoke(*_state._parameters, GameSettings);
    SetStatus(InitializationStatus::Initialized);
    Log.Debug("Initialization completed! PlayerId: " + std::to_string(PlayerId),
              "InitializeRoutine");
    return true;
}

void BrixGm::OnInitializationFailed(std::string reason) {
    _state._failedOnce = true;
    _state._lastFailureReason = std::move(reason);
    // Booked before the status is announced, so a listener that throws cannot prevent the retry.
    // The config is read when the delay is over, so a newer one is used if it was replaced
    // meanwhile.
    CoroutineController::DoAfterGivenTime(static_cast<float>(RetryIntervalInSeconds),
                                          [] { Initialize(_state._config); });
    // The reason is already stored by now, ready for a listener of this change.
    SetStatus(InitializationStatus::Failed);
}

void BrixGm::SetServerTime(const Engine::DateTime& value) {
    _state._serverTime = value;
    // Device time minus server time. If the device says 12:05 when the server says 12:00, the
    // difference is 300 seconds, and at 12:06 on the device ServerTimeNow() gives 12:01.
    _state._serverClientTimeDiff = Engine::UtcClock::Now().TicksSince(value);
    const double seconds = static_cast<double>(_state._serverClientTimeDiff) /
                           static_cast<double>(Engine::DateTime::TicksPerSecond);
    Log.Info("Server Time is set to " + ServerTimeNow().ToGeneralString() + " Time Difference is " +
             Engine::Culture::Invariant().FormatDouble(seconds));
}

void BrixGm::OpenStorePage() {
    // Escaped so that the id stays a single component of the address; a missing id becomes an
    // empty one.
    std::string id = Engine::WebForm::EscapeComponent(GameSettings.appStoreId.value_or(""));
    if (Engine::Platform::Current().Kind() == Engine::RuntimePlatform::Android) {
        Engine::Platform::Current().OpenUrl("https://play.google.com/store/apps/details?id=" + id);
    } else {
        // Every platform other than Android is sent to this store.
        Engine::Platform::Current().OpenUrl("https://apps.apple.com/app/id" + id);
    }
}

// Called repeatedly until it returns true, taking the last frame's time off the limit on each
// call. The limit is tested before the predicate: with frames of 0.5 seconds, a limit of 5 ends
// the wait on the tenth call whatever the predicate would say. The result does not tell which of
// the two ended it, so the caller must look for itself.
bool BrixGm::WaitUntilWithTimeout::WaitForDoneProcess() {
    _timeout -= Engine::Time::DeltaTime();
    if (_timeout <= 0.0f) {
        return true;
    }
    return _predicate();
}

}  // namespace BrixelGM
