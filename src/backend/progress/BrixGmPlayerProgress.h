#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backend/models/PlayerProgress.h"
#include "backend/models/PlayerProgressCollection.h"
#include "engine/routines/Routine.h"
#include "engine/settings/SettingsBatch.h"
#include "engine/web/WebRequest.h"
#include "foundation/log/BrixLog.h"
#include "foundation/utils/SerializableDictionary.h"

namespace BrixelGM {

// Times each step of the game (a "GameStart" step from the very first launch to
// the first level start, then one step per level attempt), tallies finished
// steps per name and outcome, and sends the tallies to the backend. Finished
// records are kept in the settings store from the moment they exist until the
// backend has accepted them, so that no kill loses one; a finished record and the
// counters it moves are stored in one transaction, so that no kill repeats one.
// Finished records are kept under their record ids; a new record adds its count
// and time to one of the same step and outcome only while that one has never been
// sent, since the backend takes each record id once. A backlog goes out in batches
// that fit the backend's body limit.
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
    // One send carries at most this many records, and at most this many bytes of
    // form-encoded "progress" text, so that the whole form stays under 8 KiB, the
    // smallest form-body limit of common HTTP servers. A single record over the byte
    // budget still goes out, alone.
    static constexpr size_t MaxRecordsPerSend = 50;
    static constexpr size_t MaxProgressBytesPerSend = 6 * 1024;
    // A stored text that does not parse is moved to its key followed by this
    // (then "Corrupt2", "Corrupt3"... when that is taken), never dropped.
    static constexpr const char* CorruptKeySuffix = "Corrupt";
    // A record that the backend read and refused this many times, sent alone, is
    // moved to this key (a stored dictionary like the finalized one) so that the
    // records behind it go out.
    static constexpr int RefusalsBeforeSetAside = 3;
    static constexpr const char* RefusedPlayerProgressKey = "gmPlayerProgressRefused";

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
    // The level step stops; its record and the counters it moves join `together`, for
    // the caller to store with its own writes of the same moment, and the record is
    // sent once that batch is stored.
    void StopProgress(int status, Engine::SettingsBatch& together);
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

    // Sends the first batch of the finalized records.
    void SendProgress();
    void SendProgress(Models::PlayerProgress progress);
    // Sends the JSON of the collection last prepared; the collection's records are the
    // ones that count as taken when the backend accepts it.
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
    int GetProgressLevel() const;
    // The stored progress level; one below 1 is set aside and reads as 1.
    int LoadProgressLevel();

    // "L" + the level with at least three digits; empty (logged) below 1.
    std::optional<std::string> LevelStepName(int level) const;
    void PauseAll();
    void ResumeAll();
    // Stops a running step and adds its record and the counters it moves to `batch`;
    // the record is sent once the batch is stored.
    void Finish(const std::string& stepName, int status, Engine::SettingsBatch& batch);
    // What this object keeps on the device, as it is in memory now.
    void AddStoredState(Engine::SettingsBatch& batch) const;
    // Stores it; false (told once, see NoteStored) when the store can not write.
    bool StoreState();
    // The first failed write says that progress is not being saved; the first one
    // that works again says so too.
    void NoteStored(bool stored);
    void RetryLater();
    // Into the finalized records, or the waiting list while a send is in flight; true
    // for the former (a send may start).
    bool Queue(Models::PlayerProgress progress);
    // Sums count and duration into a record of the same step and outcome that has not
    // been sent yet, or adds the record under its id (true).
    bool Merge(ProgressDictionary& records, const Models::PlayerProgress& record) const;
    // The first finalized records that fit one send.
    std::vector<Models::PlayerProgress> NextBatch() const;
    Engine::Routine SendRoutine(std::string json, std::vector<std::string> sentIds);
    // Taken only when the request was read: no transport error, a 2xx status and an
    // answer that parses and does not ask for a retry (code -1). Refused: a 4xx status
    // (not a timeout or a rate limit) with such an answer. Anything else is retried.
    enum class Answer { Taken, Retry, Refused };
    Answer Judge(const Engine::WebRequest& request) const;
    // Moves the record to the refused ones, stored together, with one log line.
    void SetAsideRefused(const std::string& id, const std::string& rejected);
    // The finalized and waiting records: what the backend has not accepted yet.
    std::string UnacceptedJson() const;
    // A call of SendProgress() that does nothing once this object is gone.
    std::function<void()> SendLater();
    // The stored dictionary under the key; empty (logged, set aside) when the text
    // does not parse, nests too deep or is not a dictionary of records.
    ProgressDictionary LoadStored(const std::string& key);
    // The stored finalized records under their record ids; records stored without
    // one (by an earlier version) get one, and `madeIds` says so.
    ProgressDictionary LoadStoredFinalized(bool& madeIds);
    void SetAside(const std::string& key, const std::string& text, const std::string& why);

    ProgressDictionary _nonFinalizedProgressDictionary;
    ProgressDictionary _finalizedPlayerProgressDictionary;
    std::vector<Models::PlayerProgress> _waitingToBeSentProgressList;
    bool _isTrackProgressActive = false;
    bool _isPersistent;
    // Kept here and written with every stored state, so that a write that failed
    // is written again by the next one.
    bool _gameStartTracked = false;
    int _progressLevel = 1;
    bool _storeFails = false;
    // Refused answers per record sent alone; after a refused batch records go out
    // one by one until the backlog is through or the refused one is set aside.
    std::map<std::string, int> _refusals;
    bool _oneAtATime = false;
    Models::PlayerProgressCollection _playerProgressCollection;
    // Finalized records made in this run and not sent yet: the only ones that may
    // still take the counts of later records.
    std::set<std::string> _openRecordIds;
    // Deferred calls hold it weakly, so they know whether this object still lives.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace BrixelGM
