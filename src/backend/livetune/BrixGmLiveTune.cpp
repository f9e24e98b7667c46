#include "backend/livetune/BrixGmLiveTune.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "backend/client/BrixGm.h"
#include "backend/client/BrixGmHelper.h"
#include "backend/client/BrixGmRequest.h"
#include "engine/json/Culture.h"
#include "engine/json/JsonText.h"
#include "engine/platform/Platform.h"
#include "engine/settings/Settings.h"
#include "foundation/coroutine/CoroutineController.h"
#include "foundation/utils/InternetConnectionController.h"

namespace BrixelGM {

using BrixelCoroutine::CoroutineController;

namespace {

constexpr const char* kLiveTuneEnabledKey = "LiveTuneEnabled";
constexpr int kQuickTuneSampleCount = 30;
constexpr int kQuickTuneSampleRate = 15;
constexpr int kWeakDeviceTargetFps = 30;

std::string FormatFloat(float value) {
    return Engine::Culture::Current().FormatFloat(value);
}

}  // namespace

// The callback holds this, so the object has to exist until the client's initialization has
// completed.
BrixGmLiveTune::BrixGmLiveTune() {
    BrixGm::DoAfterInitialized(
        [this](const Engine::Json&, Models::BrixGmGameSettings& gameSettings) {
            OnInitialized(gameSettings.liveTuneEnabled);
        });
}

// Two switches must both be on: the locally stored one and the one from the game settings. The
// value -1 means that the stored one has not been read yet; when nothing is stored it counts as
// on, but that default is only cached, not written.
bool BrixGmLiveTune::IsLiveTuneEnabled() {
    if (_isLiveTuneEnabled == -1) {
        if (!Engine::Settings::HasKey(kLiveTuneEnabledKey)) {
            _isLiveTuneEnabled = 1;
            return _isLiveTuneEnabledFromGameSettings;
        }
        _isLiveTuneEnabled = Engine::Settings::GetInt(kLiveTuneEnabledKey, 0);
    }
    return _isLiveTuneEnabled == 1 && _isLiveTuneEnabledFromGameSettings;
}

// Updates the cached value along with the stored one, so the next CanBeTuned sees the change. A
// level already applied stays in force.
void BrixGmLiveTune::SetIsLiveTuneEnabled(bool value) {
    _isLiveTuneEnabled = value ? 1 : 0;
    Engine::Settings::SetInt(kLiveTuneEnabledKey, _isLiveTuneEnabled);
}

// The game's flag is stored first because IsLiveTuneEnabled combines it with the local one. The
// resolution is read before a level is applied here, so it is the starting size and not a scaled
// one.
void BrixGmLiveTune::OnInitialized(bool liveTuneEnabledFromGameSettings) {
    _isLiveTuneEnabledFromGameSettings = liveTuneEnabledFromGameSettings;
    if (!IsLiveTuneEnabled()) {
        return;
    }
    Engine::Resolution resolution = Engine::Platform::Current().CurrentResolution();
    _initialWidth = resolution.width;
    _initialHeight = resolution.height;
    _source = LiveTuneSource::None;
    CoroutineController::DoAfterFixedUpdate([this] { LoadConfig(); });
}

// The order is stored level, then server, then measurement. Without a connection the server step
// is skipped, and an answer with no usable level also ends in QuickTune.
void BrixGmLiveTune::LoadConfig() {
    _isConfigApplied = ApplyLocalConfig();
    if (_isConfigApplied) {
        return;
    }
    if (!BrixelUtils::InternetConnectionController::HasConnection()) {
        QuickTune();
        return;
    }
    BrixGm::DoAfterInitialized([this](const Engine::Json& parameters, Models::BrixGmGameSettings&) {
        _isConfigApplied = ApplyRemoteConfig(parameters);
        if (!_isConfigApplied) {
            QuickTune();
        }
    });
}

// A stored level comes from an earlier finished search, so tuning is marked completed and later
// snapshots are refused. A missing key reads as -1 and leaves the choice to the other sources.
bool BrixGmLiveTune::ApplyLocalConfig() {
    int level = Engine::Settings::GetInt(QualitySettingKey, -1);
    if (level < 0) {
        return false;
    }
    _receivedQualitySetting = level;
    _isTuningCompleted = true;
    Log.Debug("Local Config will be applied. QualitySetting: " + std::to_string(level));
    return ApplyConfig(level);
}

bool BrixGmLiveTune::ApplyRemoteConfig(const Engine::Json& parameters) {
    auto member = parameters.is_object() ? parameters.find(QualitySettingKey) : parameters.end();
    if (member == parameters.end()) {
        Log.Debug("Server did NOT return any QualitySetting");
        return false;
    }
    std::optional<int> level = ReadQualitySetting(*member);
    if (!level) {
        Log.Error("Server returned MALFORMED QualitySetting");
        return false;
    }
    _source = LiveTuneSource::Remote;
    _receivedQualitySetting = *level;
    Log.Debug("Received QualitySetting from Server. QualitySetting: " + std::to_string(*level));
    return ApplyConfig(*level);
}

std::optional<int> BrixGmLiveTune::ReadQualitySetting(const Engine::Json& member) {
    return Engine::Culture::Invariant().ParseInt(Engine::JsonText::ToText(member));
}

bool BrixGmLiveTune::ApplyConfig(int level) {
    Log.Info("Config will be applied. QualitySetting: " + std::to_string(level));
    SetQualitySetting(level);
    return true;
}

// A snapshot that waits for ApplyResult blocks further sampling, because another one would shift
// the last and previous rates before they were compared.
bool BrixGmLiveTune::CanBeTuned() {
    if (!IsLiveTuneEnabled()) {
        Log.Debug("LiveTune is DISABLED");
        return false;
    }
    if (_isTuningCompleted) {
        Log.Debug("Tuning is already completed");
        return false;
    }
    if (_waitingForApplyResult) {
        Log.Warning("There is unapplied results. Snapshot will NOT be taken");
        return false;
    }
    return true;
}

void BrixGmLiveTune::QuickTune() {
    if (!CanBeTuned()) {
        return;
    }
    Log.Debug("QuickTune is started. Taking sample");
    // Thirty samples at 15 per second take at least two seconds.
    _fpsSampler.TakeSample(kQuickTuneSampleCount, kQuickTuneSampleRate, [this](float average) {
        // Recorded before the level changes, so the rate belongs to the level it was measured at
        // and a return to that level is recognized.
        RecordSample(_currentQualitySetting, average);
        // Staying put does not close the search; snapshots can still refine it. With a target of
        // 60, an average of 45 is exactly 0.75 and goes on: 45 * 9 / 60 + 1 is 7.75, which gives
        // level 8.
        if (average / static_cast<float>(_targetFps) > 0.75f) {
            Log.Debug("Average FPS: " + FormatFloat(average) + ", No need to QuickTune!");
            return;
        }
        _initialFps = static_cast<int>(average);
        int level = CalculateQualitySetting(average, static_cast<float>(_targetFps));
        Log.Debug("QuickTune is finished. Average FPS: " + FormatFloat(average) +
                  ", QualitySetting: " + std::to_string(level));
        SetQualitySetting(level);
    });
}

// The duration is in seconds and becomes a number of samples. The result is only stored here; the
// level does not change until ApplyResult is called.
void BrixGmLiveTune::TakeSnapshot(int duration) {
    if (duration <= 0) {
        Log.Error("Snapshot duration must be positive! Duration: " + std::to_string(duration));
        return;
    }
    if (!CanBeTuned()) {
        return;
    }
    Log.Debug("Taking Snapshot");
    _fpsSampler.TakeSample(duration * SampleRate, SampleRate, [this](float average) {
        Log.Debug("## Average FPS: " + FormatFloat(average));
        RecordSample(_currentQualitySetting, average);
        // No positive float is below denorm_min, so the first test holds only for zero or less,
        // before a rate was stored. An initial rate already set by QuickTune is kept.
        if (_fpsOnlastSnapshot < std::numeric_limits<float>::denorm_min() && _initialFps == -1) {
            _initialFps = static_cast<int>(average);
            Log.Debug("Initial FPS: " + std::to_string(_initialFps));
        }
        _fpsOnPreviousSnapshot = _fpsOnlastSnapshot;
        _fpsOnlastSnapshot = average;
        _waitingForApplyResult = true;
    });
}

void BrixGmLiveTune::ApplyResult() {
    if (_isTuningCompleted) {
        Log.Debug("Tuning is already completed");
        return;
    }
    if (!_waitingForApplyResult) {
        Log.Debug("No Snapshot to Apply");
        return;
    }
    // A negative previous rate means there is nothing to compare with. The first snapshot after a
    // configured level therefore serves as the baseline: the next TakeSnapshot moves it into the
    // previous slot.
    if (_isConfigApplied && _fpsOnPreviousSnapshot < 0.0f) {
        Log.Debug("Config applied but previous snapshot is NOT available. Wait for next capture.");
        _waitingForApplyResult = false;
        return;
    }
    _waitingForApplyResult = false;

    const float last = _fpsOnlastSnapshot;
    const float previous = _fpsOnPreviousSnapshot;
    // A weak device cannot reach 60: aim at 30 for the rest of the launch.
    if (last <= static_cast<float>(_minInitialFpsLimit) ||
        (_currentQualitySetting <= 5 && last <= static_cast<float>(2 * _minInitialFpsLimit))) {
        _targetFps = kWeakDeviceTargetFps;
    }

    // Both figures are shares of the target. With a target of 60, a previous rate of 35 and a last
    // one of 58, the ratio is about 0.97 and the increase about 0.38.
    const float target = static_cast<float>(_targetFps);
    const float ratio = last / target;
    const float increase = (last - previous) / target;
    const int current = _currentQualitySetting;
    const Engine::Culture& culture = Engine::Culture::Current();
    Log.Debug(
        fmt::format("FpsToTarget: {},\nIncreaseInLastTry: {},\nFpsOnPreviousSnapshot: {},\n"
                    "CurrentQualitySetting: {}",
                    culture.FormatFloat(ratio), culture.FormatFloat(increase),
                    culture.FormatFloat(previous), culture.FormatInt(current)));

    // The halfway level between the last two, with halves rounded to the even number: 10 and 5
    // give 8, while 5 and 4 give 4. Neighbours can thus round to the current level, which is why
    // the branches below step by one in that case.
    const int mid = static_cast<int>(
        std::nearbyint(static_cast<float>(_previousQualitySetting + current) / 2.0f));
    const double ratioWide = ratio;
    const double increaseWide = increase;
    if (ratio > 0.9f) {
        // A jump of more than 0.3 of the target suggests that the last step down went further than
        // needed, so a level in between is tried before settling.
        if (ratioWide > 0.95 && increaseWide > 0.3 && previous >= 0.0f) {
            Log.Debug("Target FPS is reached. But There was too big difference try higher value");
            SetQualitySetting(mid == current ? current + 1 : mid);
        } else {
            Log.Debug("Target FPS is reached");
            SetFinalQualitySetting(current);
        }
    } else if (std::abs(increaseWide) < 0.05) {
        Log.Debug("Nothing changed on last try, stay! targetFrameRate:" + FormatFloat(last));
        SetFinalQualitySetting(current);
    } else if (increaseWide < -0.2) {
        Log.Debug("Gone too bad, try lower value");
        // From 5 to 6 the midpoint 5.5 rounds to 6, the current level, so the step goes to 5
        // instead.
        SetQualitySetting(mid == current ? current - 1 : mid);
    } else if (increaseWide < -0.05) {
        Log.Debug("Gone a little bad, go back and stay");
        SetQualitySetting(_previousQualitySetting);
        SetFinalQualitySetting(_currentQualitySetting);
    } else {
        Log.Debug("Got better");
        int calculated = CalculateQualitySetting(last, target);
        // Ensures a move of at least one level down. At 40 of 60 the formula gives 7: from level 8
        // that is used, but from level 6 it would go up, so 5 is taken.
        SetQualitySetting(calculated < current ? calculated : current - 1);
    }
}

// Maps the share of the target linearly onto the levels: none gives 1, the full target gives 10,
// and higher rates are clamped to 10. At 20 of 60 the result is 4.
int BrixGmLiveTune::CalculateQualitySetting(float averageFps, float targetFps) {
    float level = std::nearbyint(averageFps * 9.0f / targetFps + 1.0f);
    return std::clamp(static_cast<int>(level), 1, 10);
}

// Out-of-range requests are clamped, so one step below level 1 stays at 1. Asking for the current
// level applies it again but leaves the previous level and the search untouched.
void BrixGmLiveTune::SetQualitySetting(int level) {
    level = std::clamp(level, 1, 10);
    if (level == _currentQualitySetting) {
        ApplyQualitySetting(level);
        return;
    }
    bool finalize = false;
    if (HasSample(level)) {
        // Back at a measured level: the search goes round in circles, so settle on
        // the best one measured so far (the earliest of equal ones).
        Log.Debug("We are in a loop, choose best sample and continue");
        int bestLevel = 0;
        float bestFps = 0.0f;
        for (const auto& [sampleLevel, averageFps] : _previousSamples) {
            if (averageFps > bestFps) {
                bestLevel = sampleLevel;
                bestFps = averageFps;
            }
        }
        Log.Debug("## BEST SAMPLE: QualitySetting: " + std::to_string(bestLevel) +
                  ", FPS: " + FormatFloat(bestFps));
        level = bestLevel;
        // The final step takes its frame rate from this field, so it must hold the chosen level's
        // rate and not that of the latest snapshot.
        _fpsOnlastSnapshot = bestFps;
        finalize = true;
    }
    Log.Debug("Set QualitySetting: " + std::to_string(level));
    _previousQualitySetting = _currentQualitySetting;
    _currentQualitySetting = level;
    ApplyQualitySetting(level);
    // Has to follow ApplyQualitySetting, which sets the frame rate to the target; the final step
    // then replaces it with the measured rate.
    if (finalize) {
        SetFinalQualitySetting(level);
    }
}

// The level itself is only announced; adapting the screen to it is up to the listeners of
// QualitySettingsApplied.
void BrixGmLiveTune::ApplyQualitySetting(int level) {
    Engine::Platform& platform = Engine::Platform::Current();
    platform.SetTargetFrameRate(_targetFps);
    platform.SetVSyncCount(0);
    QualitySettingsApplied.Invoke(level);
}

// Saves under the key that ApplyLocalConfig reads, so the next launch starts with this level and
// does not tune again. The rate is cut to a whole number: 58.9 becomes 58.
void BrixGmLiveTune::SetFinalQualitySetting(int level) {
    _isTuningCompleted = true;
    Log.Info("Best value for Quality Setting is: " + std::to_string(level) +
             ", best FPS available: " + FormatFloat(_fpsOnlastSnapshot));
    Engine::Settings::SetInt(QualitySettingKey, level);
    const int finalFps = static_cast<int>(_fpsOnlastSnapshot);
    // The measured rate, which the device can hold, rather than the aim.
    Engine::Platform::Current().SetTargetFrameRate(finalFps);
    // Settling on the received level keeps its source; a received 7 that ends as 6 counts as found
    // at run time.
    if (level != _receivedQualitySetting) {
        _source = LiveTuneSource::Runtime;
    }
    CoroutineController::StartCoroutine(ReportPerformance(level, _initialFps, finalFps));
    TuningCompleted.Invoke(level, finalFps, _source);
}

// The first measurement of a level is kept and later ones are dropped. The list stays in order of
// measurement, which decides between equal rates when the best one is chosen.
void BrixGmLiveTune::RecordSample(int level, float averageFps) {
    if (HasSample(level)) {
        Log.Warning("Sample is ALREADY recorded");
        return;
    }
    _previousSamples.emplace_back(level, averageFps);
}

bool BrixGmLiveTune::HasSample(int level) const {
    return std::any_of(_previousSamples.begin(), _previousSamples.end(),
                       [level](const auto& sample) { return sample.first == level; });
}

// Runs as a routine because it waits for the server's answer. A failure is only logged and not
// retried here; the level has already been saved by then.
Engine::Routine BrixGmLiveTune::ReportPerformance(int level, int initialFps, int finalFps) {
    if (!BrixGm::IsInitialized()) {
        Log.Error("BrixGm is NOT Initialized yet!");
        co_return;
    }
    const std::shared_ptr<BrixGmConfig>& config = BrixGm::Config();
    Log.Debug(
        fmt::format("PerformanceReport:\nplayerId:{}\ngameId: {}\nqualitySetting: {}\ninitialFps: "
                    "{}\nfinalFps: {}",
                    BrixGm::PlayerId, config->GameId(), level, initialFps, finalFps));

    Engine::WebForm form = BrixGm::CreateRequest();
    form.AddField("deviceModel", config->DeviceModel);
    form.AddField("deviceOs", config->DeviceOs);
    form.AddField("qualitySetting", Engine::Culture::Invariant().FormatInt(level));
    form.AddField("initialFps", std::to_string(initialFps));
    form.AddField("finalFps", std::to_string(finalFps));
    auto request = PostToTracker("/performance", std::move(form));
    co_yield std::shared_ptr<Engine::CustomWait>(request);

    if (!IsAnswered200(*request)) {
        if (Log.WillPrint(BrixelLog::DebugLevels::Error)) {
            Log.Error(fmt::format("Performance report REJECTED! responseCode: {} errorCode: {}",
                                  request->ResponseCode(), AnswerForLog(*request)));
        }
        co_return;
    }
    Engine::Json result;
    if (BrixGmHelper::GetServerResult(request->Text(), result)) {
        Log.Info("Performance report is sent!");
    }
}

}  // namespace BrixelGM
