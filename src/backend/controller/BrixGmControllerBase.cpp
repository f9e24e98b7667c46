#include "backend/controller/BrixGmControllerBase.h"

#include <cmath>

#include <fmt/format.h>

#include "backend/client/BrixGm.h"
#include "backend/controller/ServerCertificatePolicy.h"
#include "backend/idfa/BrixGmIDFAController.h"
#include "backend/livetune/BrixGmLiveTune.h"
#include "backend/remote_settings/BrixRemoteSettingsProvider.h"
#include "engine/clock/UtcClock.h"
#include "engine/core/Handle.h"
#include "engine/core/StaticState.h"
#include "engine/json/Culture.h"
#include "engine/platform/Platform.h"
#include "engine/web/CertificateValidation.h"
#include "foundation/coroutine/CoroutineController.h"
#include "foundation/utils/InternetConnectionController.h"
#include "foundation/utils/TypeName.h"

namespace BrixelGM {

using BrixelLog::BrixLog;
using BrixelLog::DebugLevels;

Engine::Event<> BrixGmControllerBase::Initialized;
Engine::Event<bool> BrixGmControllerBase::PauseStateChanged;
Engine::Event<bool> BrixGmControllerBase::FocusStateChanged;
Engine::Event<> BrixGmControllerBase::ApplicationQuit;
Engine::Event<> BrixGmControllerBase::UpdateRequired;
Engine::Event<int, int> BrixGmControllerBase::ResolutionChanged;
bool BrixGmControllerBase::_isInitialized = false;

struct BrixGmControllerReset {
    static void Reset() {
        BrixGmControllerBase::Initialized.Clear();
        BrixGmControllerBase::PauseStateChanged.Clear();
        BrixGmControllerBase::FocusStateChanged.Clear();
        BrixGmControllerBase::ApplicationQuit.Clear();
        BrixGmControllerBase::UpdateRequired.Clear();
        BrixGmControllerBase::ResolutionChanged.Clear();
        // Must go back together with the events: if it stayed true, DoAfterInitialized in the next
        // run would act before the backend was ready.
        BrixGmControllerBase::_isInitialized = false;
    }
};

namespace {

const bool kBrixGmControllerBaseReset =
    Engine::StaticState::RegisterReset([] { BrixGmControllerReset::Reset(); });

// typeid on a polymorphic reference gives the most derived type, so
// "BrixelGames::BrixGmController" is cut to "BrixGmController".
std::string ShortClassName(const BrixGmControllerBase& controller) {
    std::string name = BrixelUtils::Demangle(typeid(controller).name());
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

BrixGmControllerBase::BrixGmControllerBase()
    : IdfaAuthenticationOnInitialize(
          std::make_unique<RemoteSettings::RemoteBool>("idfaAuthenticationOnInitialize", true)),
      Log("BrixGmControllerBase", DebugLevels::Debug) {}

BrixGmControllerBase::~BrixGmControllerBase() = default;

// The event fires on a change in either direction, so a handler has to check the flag itself;
// setting the same value again does nothing.
void BrixGmControllerBase::SetIsInitialized(bool value) {
    if (value == _isInitialized) {
        return;
    }
    _isInitialized = value;
    Initialized.Invoke();
}

void BrixGmControllerBase::DoAfterInitialized(std::function<void()> action) {
    if (_isInitialized) {
        action();
        return;
    }
    // The handler returns false while the flag is down, which keeps it waiting, and true once the
    // action has run, which ends it. Each action therefore runs once.
    Initialized.AddUntil([action = std::move(action)] {
        if (!_isInitialized) {
            return false;
        }
        action();
        return true;
    });
}

void BrixGmControllerBase::OnAwake() {
    Engine::Scene::Current().MarkPersistent(GetGameObject());
    _firstFrame = true;
    // This cannot be done in the constructor, where typeid would still name the base class.
    Log = BrixLog(ShortClassName(*this), DebugLevels::Debug);
    // The callback may run after the controller has been destroyed, so it holds a handle and
    // checks it instead of keeping a bare pointer.
    Engine::Handle<BrixGmControllerBase> self = this;
    BrixelCoroutine::CoroutineController::DoAfterFixedUpdate([self] {
        if (BrixGmControllerBase* controller = self.Get()) {
            controller->_firstFrame = false;
            controller->Log.Debug("First frame finished!");
        }
    });
    BrixelUtils::InternetConnectionController::Initialize();
    Engine::CertificateValidation::SetValidator(&ServerCertificatePolicy::Validate);

    Engine::Platform& platform = Engine::Platform::Current();
    // Android and the Windows editor use the package id and iOS the App Store id from the game
    // settings; other platforms pass an empty id.
    std::string storeId;
    switch (platform.Kind()) {
        case Engine::RuntimePlatform::Android:
        case Engine::RuntimePlatform::WindowsEditor:
            storeId = platform.PackageId();
            break;
        case Engine::RuntimePlatform::IPhone:
            storeId = _gameSettings.AppStoreId;
            break;
        default:
            break;
    }
    _client = std::make_unique<BrixGm>(Models::BrixGmGameSettings(
        storeId, _gameSettings.LegacyMarketingEnabled, _gameSettings.SubscriptionEnabled,
        _gameSettings.PersistentProgressEnabled));
    // Has to follow the construction of the client, since LiveTune is one of the subsystems that
    // come with it.
    BrixGm::LiveTune->QualitySettingsApplied.Add(
        {this, &BrixGmControllerBase::OnQualitySettingsApplied});
}

void BrixGmControllerBase::OnDestroy() {
    // The subsystem may already be gone by now, and its subscriptions with it.
    if (BrixGm::LiveTune) {
        BrixGm::LiveTune->QualitySettingsApplied.Remove(
            {this, &BrixGmControllerBase::OnQualitySettingsApplied});
    }
}

// OnReady is queued after Initialize has started the handshake; if the backend is already
// initialized, it runs at once.
void BrixGmControllerBase::OnFirstFrame() {
    Initialize();
    Engine::Handle<BrixGmControllerBase> self = this;
    DoAfterInitialized([self] {
        if (BrixGmControllerBase* controller = self.Get()) {
            controller->OnReady();
        }
    });
}

void BrixGmControllerBase::Initialize() {
    Log.Debug("Initializing");
    auto config = std::make_shared<BrixGmConfig>(_gameId, _secretKey);
    // Registered before the handshake starts, so the completion cannot be missed. The callback
    // captures nothing and touches only static state, so it does not depend on this controller
    // still existing.
    BrixGm::RemoteSettings().DoAfterInitialized([] { SetIsInitialized(true); });
    BrixGm::Initialize(config);
}

void BrixGmControllerBase::OnReady() {
    // A remote value, so it is read here, after the remote settings have arrived, and not in
    // OnAwake.
    if (*IdfaAuthenticationOnInitialize) {
        BrixGmIDFAController::TryToInitiateAuthorization(true, true, nullptr);
    }
    std::optional<bool> updateRequired = IsUpdateRequired();
    // An empty answer means the minimum is not known yet and does not count as a required update.
    if (updateRequired.value_or(false)) {
        Log.Error("Min Client Version requirement does NOT satisfied!");
        UpdateRequired.Invoke();
    }
}

std::optional<bool> BrixGmControllerBase::IsUpdateRequired() {
    if (!BrixGm::IsInitialized()) {
        Log.Error("Brixel GM is not initialized yet!");
        return std::nullopt;
    }
    const Engine::Culture& invariant = Engine::Culture::Invariant();
    float clientVersion = BrixGm::Config()->ClientVersion();
    float minimum = BrixGm::GameSettings.minClientVersion;
    Log.Debug("ClientVersion: " + invariant.FormatFloat(clientVersion) +
              " MinClientVersion: " + invariant.FormatFloat(minimum));
    // Versions compare as decimal numbers: 1.10 reads as 1.1 and so lies below a minimum of 1.9. A
    // version equal to the minimum passes.
    return minimum > clientVersion;
}

void BrixGmControllerBase::OnApplicationPause(bool paused) {
    Log.Debug(std::string("OnApplicationPause: ") + TrueFalse(paused));
    // Saved before the first-frame check, so the time is recorded even when the event is held
    // back. Until a configuration exists, nothing is written.
    if (paused && BrixGm::Config()) {
        BrixGmConfig::SetLastActiveAt(Engine::UtcClock::Now());
    }
    // Start-up itself can bring pause and focus changes; listeners hear of them only after the
    // first fixed update has cleared this flag.
    if (_firstFrame) {
        Log.Debug("On first frame. Will not fire Pause event.");
        return;
    }
    PauseStateChanged.Invoke(paused);
}

void BrixGmControllerBase::OnApplicationFocus(bool hasFocus) {
    Log.Debug(std::string("OnApplicationFocus: ") + TrueFalse(hasFocus));
    if (_firstFrame) {
        Log.Debug("On first frame. Will not fire Focus event.");
        return;
    }
    FocusStateChanged.Invoke(hasFocus);
}

void BrixGmControllerBase::OnApplicationQuit() {
    if (BrixGm::Config()) {
        BrixGmConfig::SetLastActiveAt(Engine::UtcClock::Now());
    }
    ApplicationQuit.Invoke();
}

void BrixGmControllerBase::OnQualitySettingsApplied(int qualitySetting) {
    // Setting 10 gives 18 / 18 = 1, the full size; setting 1 gives 9 / 18 = 0.5, which turns 1920
    // x 1080 into 960 x 540.
    float multiplier = static_cast<float>(qualitySetting + 8) / 18.0f;
    const Engine::Culture& culture = Engine::Culture::Current();
    Log.Debug("QualitySetting: " + std::to_string(qualitySetting) +
                  "Multiplier: " + culture.FormatFloat(multiplier),
              "ApplyQualitySettings");
    // Scaling starts from the initial size, not the current one, so repeated settings do not
    // compound.
    int initialWidth = BrixGm::LiveTune->InitialWidth();
    int initialHeight = BrixGm::LiveTune->InitialHeight();
    // Nearest integer, halves to even (the default rounding mode).
    int width = static_cast<int>(std::lrint(multiplier * static_cast<float>(initialWidth)));
    int height = static_cast<int>(std::lrint(multiplier * static_cast<float>(initialHeight)));
    Engine::Platform::Current().SetResolution(width, height, true);
    Log.Debug(fmt::format("Resolution is set. W: {}, H: {}", width, height));
    // The comparison is with the initial size, so the event reports a resolution that differs from
    // the one at start.
    if (width != initialWidth || height != initialHeight) {
        Log.Debug("Resolution is changed!");
        ResolutionChanged.Invoke(width, height);
    }
}

}  // namespace BrixelGM
