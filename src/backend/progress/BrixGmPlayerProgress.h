#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/models/PlayerProgress.h"
#include "backend/models/PlayerProgressCollection.h"
#include "engine/routines/Routine.h"
#include "foundation/log/BrixLog.h"
#include "foundation/utils/SerializableDictionary.h"

namespace BrixelGM {

// Times each step of the game (a "GameStart" step from the very first launch to
// the first level start, then one step per level attempt), tallies finished
// steps per name and outcome, and sends the tallies to the backend. Finished
// records are kept in the settings store from the moment they exist until the
// backend has accepted them, so that no kill loses one.
class BrixGmPlayerProgress {
public:
    using ProgressDictionary =
        BrixelUtils::SerializableDictionary<std::string, Models::PlayerProgress>;

    static constexpr const char* PlayerProgressKey = "gmPlayerProgress";
    static constexpr const char* NonFinalizedPlayerProgressKey = "gmNonFinalizedPlayerProgress";
    static constexpr const char* RetryCoroutineKey = "gmRetrySendProgress";
    static constexpr const char* SendCoroutineKey = "gmSendProgress";
    static constexpr const char* GameStartKey = "gmProgressGameStart";
    static constexpr const char* ProgressLevel = "gmProgressLevel";
    static constexpr float RetryInterval = 10.0f;
    // A stored text that does not parse is moved to its key followed by this
    // (then "Corrupt2", "Corrupt3"... when that is taken), never dropped.
    static constexpr const char* CorruptKeySuffix = "Corrupt";

    explicit BrixGmPlayerProgress(bool persistentProgressEnabled);
    ~BrixGmPlayerProgress();
    BrixGmPlayerProgress(const BrixGmPlayerProgress&) = delete;
    BrixGmPlayerProgress& operator=(const BrixGmPlayerProgress&) = delete;

    BrixelLog::BrixLog Log;

    // The level steps use the stored progress level.
    void StartProgress();
    void StartProgress(int level);
    void StartProgress(const std::string& stepName);
    void StopProgress(int status);
    void StopProgress(int level, int status);
    void StopProgress(const std::string& stepName, int status);
    void PauseProgress();
    void PauseProgress(int level);
    void PauseProgress(const std::string& stepName);
    void ResumeProgress();
    void ResumeProgress(int level);
    void ResumeProgress(const std::string& stepName);

    void OnPauseStateChanged(bool isPaused);
    void OnFocusStateChanged(bool isFocused);

    void SendProgress();
    void SendProgress(Models::PlayerProgress progress);
    void SendProgress(const std::string& json);

    // A copy of the finalized records, in dictionary order.
    std::vector<Models::PlayerProgress> GetPlayerProgressList() const;
    // The running record, or null (logged as an error).
    Models::PlayerProgress* GetNonFinalizedProgress(const std::string& stepName);

    void SaveProgress();
    void SaveNonFinalizedProgress();
    void DeleteProgress();

private:
    bool GameStartTracked() const;
    void SetGameStartTracked(bool value);
    int GetProgressLevel() const;
    void SetProgressLevel(int value);

    // "L" + the level with at least three digits; empty (logged) below 1.
    std::optional<std::string> LevelStepName(int level) const;
    void PauseAll();
    void ResumeAll();
    // Adds a new key, or sums count and duration into the record under it.
    static void Merge(ProgressDictionary& records, const Models::PlayerProgress& record);
    Engine::Routine SendRoutine(std::string json);
    // A call of SendProgress() that does nothing once this object is gone.
    std::function<void()> SendLater();
    ProgressDictionary LoadStored(const std::string& key);
    void SetAside(const std::string& key, const std::string& text);

    ProgressDictionary _nonFinalizedProgressDictionary;
    ProgressDictionary _finalizedPlayerProgressDictionary;
    std::vector<Models::PlayerProgress> _waitingToBeSentProgressList;
    bool _isTrackProgressActive = false;
    bool _isPersistent;
    Models::PlayerProgressCollection _playerProgressCollection;
    // Deferred calls hold it weakly, so they know whether this object still lives.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace BrixelGM
