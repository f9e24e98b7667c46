#include "backend/client/BrixGm.h"

#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "backend/client/BrixGmHelper.h"
#include "backend/client/BrixGmRequest.h"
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

namespace {
// Development default: the reference service on this machine. Games set their own.
constexpr const char* kDefaultTrackerUrl = "http://127.0.0.1:8080";
}  // namespace

Engine::Event<const Engine::Json&, BrixGmGameSettings&> BrixGm::Initialized;
Engine::Event<InitializationStatus> BrixGm::StatusChanged;
std::unique_ptr<BrixGmReporting> BrixGm::Reporting;
std::unique_ptr<BrixGmLiveTune> BrixGm::LiveTune;
std::unique_ptr<BrixGmPlayerProgress> BrixGm::PlayerProgress;
int64_t BrixGm::PlayerId = 0;
BrixGmGameSettings BrixGm::GameSettings;
std::string BrixGm::BrixGmTrackerUrl = kDefaultTrackerUrl;
int BrixGm::SimulatePlatform = 0;
BrixelLog::BrixLog BrixGm::Log("BrixGm", BrixelLog::DebugLevels::Debug);
std::shared_ptr<BrixGmConfig> BrixGm::_config;
InitializationStatus BrixGm::_status = InitializationStatus::NotStarted;
bool BrixGm::_failedOnce = false;
std::string BrixGm::_lastFailureReason;
Engine::Json BrixGm::_parameters;
double BrixGm::_serverClientTimeDiff = 0.0;
Engine::DateTime BrixGm::_serverTime;
std::shared_ptr<RemoteSettings::BrixRemoteSettingsProvider> BrixGm::_remoteSettings;

struct BrixGmReset {
    static void Reset() {
        BrixGm::Initialized.Clear();
        BrixGm::StatusChanged.Clear();
        BrixGm::Reporting.reset();
        BrixGm::LiveTune.reset();
        BrixGm::PlayerProgress.reset();
        BrixGm::PlayerId = 0;
        BrixGm::GameSettings = BrixGmGameSettings();
        BrixGm::BrixGmTrackerUrl = kDefaultTrackerUrl;
        BrixGm::SimulatePlatform = 0;
        BrixGm::_config.reset();
        BrixGm::_status = InitializationStatus::NotStarted;
        BrixGm::_failedOnce = false;
        BrixGm::_lastFailureReason.clear();
        BrixGm::_parameters = Engine::Json();
        BrixGm::_serverClientTimeDiff = 0.0;
        BrixGm::_serverTime = Engine::DateTime();
        BrixGm::_remoteSettings.reset();
    }
};

namespace {

const bool kReset = Engine::StaticState::RegisterReset([] { BrixGmReset::Reset(); });

// The transport error, else the server's own error text, else what was wrong with the answer.
std::string FailureReason(const Engine::WebRequest& request) {
    if (!request.Error().empty()) {
        return request.Error();
    }
    const Engine::Json answer = Engine::JsonParse::Outside(request.Text());
    if (answer.is_object()) {
        if (auto it = answer.find("Error"); it != answer.end() && it->is_string()) {
            return it->get<std::string>();
        }
    }
    if (request.ResponseCode() != 200) {
        return "HTTP " + std::to_string(request.ResponseCode());
    }
    return "malformed answer";
}

std::optional<int32_t> ReadInt(const Engine::Json& value) {
    return Engine::Culture::Invariant().ParseInt(Engine::JsonText::ToText(value));
}

}  // namespace

BrixGm::BrixGm(BrixGmGameSettings gameSettings) {
    GameSettings = std::move(gameSettings);
    Reporting = std::make_unique<BrixGmReporting>();
    LiveTune = std::make_unique<BrixGmLiveTune>();
    PlayerProgress = std::make_unique<BrixGmPlayerProgress>(GameSettings.PersistentProgressEnabled);
}

BrixGm::~BrixGm() = default;

Engine::WebForm BrixGm::CreateRequest() {
    Engine::WebForm form;
    form.AddField("clientApiVersion", Engine::Culture::Invariant().FormatDouble(_clientApiVersion));
    form.AddField("secretKey", _config ? _config->SecretKey() : std::string());
    form.AddField("gameId", std::to_string(_config ? _config->GameId() : 0));
    return form;
}

Engine::DateTime BrixGm::ServerTimeNow() {
    Engine::DateTime now = Engine::UtcClock::Now();
    return IsInitialized() ? now.AddSeconds(-_serverClientTimeDiff) : now;
}

RemoteSettings::BrixRemoteSettingsProvider& BrixGm::RemoteSettings() {
    if (!_remoteSettings) {
        _remoteSettings = std::make_shared<RemoteSettings::BrixGmRemoteSettings>();
    }
    return *_remoteSettings;
}

std::weak_ptr<RemoteSettings::BrixRemoteSettingsProvider> BrixGm::RemoteSettingsHandle() {
    RemoteSettings();
    return _remoteSettings;
}

void BrixGm::DoAfterInitialized(InitializedHandler action) {
    if (IsInitialized()) {
        action(_parameters, GameSettings);
        return;
    }
    Initialized.AddOnce([action = std::move(action)](const Engine::Json&, BrixGmGameSettings&) {
        action(_parameters, GameSettings);
    });
}

void BrixGm::DoAfterInitialized(std::function<void()> action) {
    DoAfterInitialized(InitializedHandler(
        [action = std::move(action)](const Engine::Json&, BrixGmGameSettings&) { action(); }));
}

void BrixGm::SetStatus(InitializationStatus status) {
    if (status == _status) {
        return;
    }
    _status = status;
    StatusChanged.Invoke(status);
}

void BrixGm::Initialize(std::shared_ptr<BrixGmConfig> config) {
    if (IsInitialized()) {
        Log.Error("Already initialized!", "Initialize");
        return;
    }
    _config = std::move(config);
    if (!_config || _config->GameId() == 0) {
        Log.Error("Please change default gameId to a valid value!");
        return;
    }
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
    if (IsInitialized()) {
        Log.Error("Already initialized!", "InitializeRoutine");
        co_return;
    }
    std::shared_ptr<BrixGmConfig> config = _config;
    if (Engine::Platform::Current().Kind() == Engine::RuntimePlatform::IPhone) {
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

    Engine::WebForm form = CreateRequest();
    form.AddField("platform", std::to_string(config->PlatformId()));
    form.AddField("environment", std::to_string(config->Environment()));
    form.AddField("deviceId", config->DeviceId());
    form.AddField("userAge", std::to_string(config->UserAge()));
    form.AddField("lang", config->Language);
    form.AddField("deviceModel", config->DeviceModel);
    form.AddField("deviceOs", config->DeviceOs);
    form.AddField("clientVersion",
                  Engine::Culture::Invariant().FormatFloat(config->ClientVersion()));
    bool advertiserIdSent = advertisingId.has_value() && !advertisingId->empty();
    if (advertiserIdSent) {
        form.AddField("advertiserId", *advertisingId);
    }
    form.AddField("refSource", BrixGmConfig::GetNonEmptyRefSource());
    form.AddField("adjustId", "NotIntegrated");

    Log.Debug("Sending INITIALIZATION request");
    int timeout = 5;
    if (_failedOnce) {
        SetStatus(InitializationStatus::RetryingToSolveConnectionProblems);
        timeout = 10;
    }
    auto request = PostToTracker("/initialize", std::move(form), timeout);
    co_yield std::shared_ptr<Engine::CustomWait>(request);

    Log.Debug("Received initialization response.");
    Engine::Json result;
    bool succeeded = request->ResponseCode() == 200 &&
                     BrixGmHelper::GetServerResult(request->Text(), result) &&
                     ApplyInitializationResponse(std::move(result), advertiserIdSent);
    if (!succeeded) {
        Log.Error(fmt::format("Initialization FAILED!\nresponseCode: {}\nerror: {}\ntext: {}",
                              request->ResponseCode(), request->Error(), request->Text()));
        OnInitializationFailed(FailureReason(*request));
    }
}

bool BrixGm::ApplyInitializationResponse(Engine::Json response, bool advertiserIdSent) {
    // Everything is checked before anything is applied: an answer that lacks what
    // the backend must send is a failed attempt, retried as usual.
    std::optional<int64_t> playerId;
    if (auto it = response.find("playerId"); it != response.end() && it->is_number_integer()) {
        playerId = it->get<int64_t>();
    }
    if (!playerId || *playerId == 0) {
        Log.Error("Initialization response has NO valid playerId!", "InitializeRoutine");
        return false;
    }
    Engine::Json gameSettingsJson;
    if (auto it = response.find(GameSettingsKey); it != response.end() && it->is_string()) {
        gameSettingsJson = Engine::Json::parse(it->get<std::string>(), nullptr, false);
    }
    if (!gameSettingsJson.is_object()) {
        Log.Error("Initialization response has NO valid gameSettings!", "InitializeRoutine");
        return false;
    }
    std::optional<int> abTestId, abTestGroup;
    if (response.contains("abTestId")) {
        abTestId = ReadInt(response["abTestId"]);
        if (response.contains("abTestGroup")) {
            abTestGroup = ReadInt(response["abTestGroup"]);
        }
        if (!abTestId || !abTestGroup) {
            Log.Error("Initialization response has a MALFORMED A/B test!", "InitializeRoutine");
            return false;
        }
    }
    std::optional<int64_t> serverTime;
    if (response.contains(ServerTimeKey)) {
        serverTime = Engine::Culture::Invariant().ParseInt64(
            Engine::JsonText::ToText(response[ServerTimeKey]));
        if (!serverTime) {
            Log.Error("Initialization response has a MALFORMED serverTime!", "InitializeRoutine");
            return false;
        }
    }

    _parameters = std::move(response);
    PlayerId = *playerId;
    if (abTestId) {
        _config->AbTestId = *abTestId;
        _config->AbTestGroup = *abTestGroup;
    }
    if (advertiserIdSent) {
        BrixGmConfig::SetIsAdvertisingIdUpdated(true);
    }
    BrixGmGameSettings received;
    Models::from_json(gameSettingsJson, received);
    GameSettings.CopyFrom(received);
    if (serverTime) {
        SetServerTime(BrixelUtils::DateTimeExtensions::FromUnixTimestamp(*serverTime));
    }
    Initialized.Invoke(_parameters, GameSettings);
    SetStatus(InitializationStatus::Initialized);
    Log.Debug("Initialization completed! PlayerId: " + std::to_string(PlayerId),
              "InitializeRoutine");
    return true;
}

void BrixGm::OnInitializationFailed(std::string reason) {
    _failedOnce = true;
    _lastFailureReason = std::move(reason);
    CoroutineController::DoAfterGivenTime(static_cast<float>(RetryIntervalInSeconds),
                                          [] { Initialize(_config); });
    SetStatus(InitializationStatus::Failed);
}

void BrixGm::SetServerTime(const Engine::DateTime& value) {
    _serverTime = value;
    _serverClientTimeDiff = Engine::UtcClock::Now().SecondsSince(value);
    Log.Info("Server Time is set to " + ServerTimeNow().ToGeneralString() + " Time Difference is " +
             Engine::Culture::Invariant().FormatDouble(_serverClientTimeDiff));
}

void BrixGm::OpenStorePage() {
    std::string id = Engine::WebForm::EscapeComponent(GameSettings.appStoreId.value_or(""));
    if (Engine::Platform::Current().Kind() == Engine::RuntimePlatform::Android) {
        Engine::Platform::Current().OpenUrl("https://play.google.com/store/apps/details?id=" + id);
    } else {
        Engine::Platform::Current().OpenUrl("https://apps.apple.com/app/id" + id);
    }
}

bool BrixGm::WaitUntilWithTimeout::WaitForDoneProcess() {
    _timeout -= Engine::Time::DeltaTime();
    if (_timeout <= 0.0f) {
        return true;
    }
    return _predicate();
}

}  // namespace BrixelGM
