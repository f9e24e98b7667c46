#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "backend/livetune/BrixGmFpsSampler.h"
#include "backend/livetune/LiveTuneSource.h"
#include "engine/events/Event.h"
#include "engine/json/Json.h"
#include "engine/routines/Routine.h"
#include "foundation/log/BrixLog.h"

namespace BrixelGM {

// Picks the graphics quality level (1 to 10, which decides the rendering
// resolution) from the measured frame rate. The level comes from the device when
// an earlier launch finished tuning, else from the backend or a short start-up
// measurement; snapshots taken during play then search for the best level, which
// is stored, reported and announced.
class BrixGmLiveTune {
public:
    static constexpr int SampleRate = 10;
    // Settings key of the final level, and the handshake member of the backend's level.
    static constexpr const char* QualitySettingKey = "qualitySetting";

    Engine::Event<int> QualitySettingsApplied;
    Engine::Event<int, int, LiveTuneSource> TuningCompleted;

    BrixGmLiveTune();
    virtual ~BrixGmLiveTune() = default;
    BrixGmLiveTune(const BrixGmLiveTune&) = delete;
    BrixGmLiveTune& operator=(const BrixGmLiveTune&) = delete;

    bool IsTuningCompleted() const { return _isTuningCompleted; }
    // The device switch "LiveTuneEnabled" (on unless stored as 0) and the backend's switch.
    bool IsLiveTuneEnabled();
    void SetIsLiveTuneEnabled(bool value);
    int InitialWidth() const { return _initialWidth; }
    int InitialHeight() const { return _initialHeight; }

    bool CanBeTuned();
    void QuickTune();
    // Measures `duration` seconds of play; ApplyResult evaluates it afterwards.
    void TakeSnapshot(int duration);
    void ApplyResult();
    virtual void SetQualitySetting(int level);

    // Clamp(round(averageFps * 9 / targetFps + 1), 1, 10), halves to even.
    static int CalculateQualitySetting(float averageFps, float targetFps);
    // The backend's level from the handshake's "qualitySetting" member (a number or its
    // text); nothing when the member is not a whole number in the int range.
    static std::optional<int> ReadQualitySetting(const Engine::Json& member);

private:
    void OnInitialized(bool liveTuneEnabledFromGameSettings);
    void LoadConfig();
    bool ApplyLocalConfig();
    bool ApplyRemoteConfig(const Engine::Json& parameters);
    bool ApplyConfig(int level);
    void ApplyQualitySetting(int level);
    void SetFinalQualitySetting(int level);
    void RecordSample(int level, float averageFps);
    bool HasSample(int level) const;
    Engine::Routine ReportPerformance(int level, int initialFps, int finalFps);

    bool _isTuningCompleted = false;
    int _isLiveTuneEnabled = -1;
    bool _isLiveTuneEnabledFromGameSettings = false;
    LiveTuneSource _source = LiveTuneSource::None;
    int _receivedQualitySetting = 0;
    int _targetFps = 60;
    // Average frame rate per level, in recording order.
    std::vector<std::pair<int, float>> _previousSamples;
    BrixGmFpsSampler _fpsSampler;
    int _initialWidth = 0;
    int _initialHeight = 0;
    int _initialFps = -1;
    float _fpsOnPreviousSnapshot = -1.0f;
    float _fpsOnlastSnapshot = -1.0f;
    bool _waitingForApplyResult = false;
    bool _isConfigApplied = false;
    int _previousQualitySetting = 10;
    int _currentQualitySetting = 10;
    int _minInitialFpsLimit = 20;
    BrixelLog::BrixLog Log{"BrixGmLiveTune", BrixelLog::DebugLevels::Debug};
};

}  // namespace BrixelGM
