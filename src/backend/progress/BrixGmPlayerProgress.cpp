/*
 * Tracks the player's steps from start to the backend's acceptance, and keeps them on the device
 * in between. A running step is held by its name; Finish closes it and hands it to Queue, which
 * files it by record id, or in a waiting list while a send is running. The state goes to the
 * settings store first and only then does SendProgress post a batch. SendRoutine judges the
 * answer, removes what was taken, retries or sets aside the rest, and finally merges the waiting
 * list. The store, the two dictionaries, the waiting list and the set of open record ids must
 * change in that order.
 */
#include "backend/progress/BrixGmPlayerProgress.h"

#include <exception>
#include <limits>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "backend/client/BrixGm.h"
#include "backend/client/BrixGmHelper.h"
#include "backend/client/BrixGmRequest.h"
#include "backend/controller/BrixGmControllerBase.h"
#include "engine/json/JsonParse.h"
#include "engine/settings/Settings.h"
#include "engine/web/WebForm.h"
#include "foundation/coroutine/CoroutineController.h"

namespace BrixelGM {

using BrixelCoroutine::CoroutineController;
using Models::PlayerProgress;

namespace {

constexpr const char* kGameStartStep = "GameStart";

std::string MissingStep(const std::string& stepName) {
    return "Player progress with key " + stepName + " does NOT exist!";
}

// The stored form of a dictionary: two arrays of equal length.
bool IsDictionaryForm(const Engine::Json& json) {
    if (!json.is_object()) {
        return false;
    }
    auto keys = json.find("m_keys");
    auto values = json.find("m_values");
    return keys != json.end() && values != json.end() && keys->is_array() && values->is_array() &&
           keys->size() == values->size();
}

}  // namespace

BrixGmPlayerProgress::BrixGmPlayerProgress(bool persistentProgressEnabled)
    : Log("BrixGm", BrixelLog::DebugLevels::Debug), _isPersistent(persistentProgressEnabled) {
    // The handler may be called after this object is gone. It holds a weak pointer to _alive and
    // touches the members only while that has not expired; the other deferred callbacks here use
    // the same guard.
    BrixGm::DoAfterInitialized(
        BrixGm::InitializedHandler([this, alive = std::weak_ptr<bool>(_alive)](
                                       const Engine::Json&, Models::BrixGmGameSettings& settings) {
            if (!alive.expired()) {
                _isTrackProgressActive = settings.trackProgress;
            }
        }));
    BrixGmControllerBase::PauseStateChanged.Add({this, &BrixGmPlayerProgress::OnPauseStateChanged});
    BrixGmControllerBase::FocusStateChanged.Add({this, &BrixGmPlayerProgress::OnFocusStateChanged});

    _gameStartTracked = Engine::Settings::GetInt(GameStartKey, 0) == 1;
    _progressLevel = LoadProgressLevel();
    // GameStart runs from construction until the first level starts, which closes it with status
    // 1. Once the stored flag is 1 the step is not started again.
    if (!_gameStartTracked) {
        StartProgress(std::string(kGameStartStep));
    }
    if (Engine::Settings::HasKey(PlayerProgressKey)) {
        bool madeIds = false;
        _finalizedPlayerProgressDictionary = LoadStoredFinalized(madeIds);
        if (madeIds) {
            // Before anything is sent: a kill after a send must find the same ids.
            SaveProgress();
        }
        // These records were finished in an earlier launch and never confirmed as taken. Before
        // the handshake the send only registers itself to run later.
        if (_finalizedPlayerProgressDictionary.Count() > 0) {
            SendProgress();
        }
    }
    if (_isPersistent && Engine::Settings::HasKey(NonFinalizedPlayerProgressKey)) {
        // Restored clocks stand still until their step is started or resumed again.
        _nonFinalizedProgressDictionary = LoadStored(NonFinalizedPlayerProgressKey);
    }
}

// Handlers are removed with the same object and method pair they were added with. A pending retry
// is not stopped here: its callback finds _alive expired and does nothing.
BrixGmPlayerProgress::~BrixGmPlayerProgress() {
    BrixGmControllerBase::PauseStateChanged.Remove(
        {this, &BrixGmPlayerProgress::OnPauseStateChanged});
    BrixGmControllerBase::FocusStateChanged.Remove(
        {this, &BrixGmPlayerProgress::OnFocusStateChanged});
    // The send routine runs on this object.
    if (CoroutineController::IsCoroutineRunning(SendCoroutineKey)) {
        CoroutineController::StopCoroutine(SendCoroutineKey);
    }
}

bool BrixGmPlayerProgress::GameStartTracked() const {
    return _gameStartTracked;
}

int BrixGmPlayerProgress::GetProgressLevel() const {
    return _progressLevel;
}

int BrixGmPlayerProgress::LoadProgressLevel() {
    const int32_t stored = Engine::Settings::GetInt(ProgressLevel, 1);
    if (stored >= 1) {
        return stored;
    }
    // No level step could ever start again from a level below 1.
    SetAside(ProgressLevel, std::to_string(stored), "is below 1");
    return 1;
}

// The number is padded to at least three digits: 7 gives "L007" and 1234 gives "L1234". A level
// below 1 is logged and gives no name, and the callers then do nothing.
std::optional<std::string> BrixGmPlayerProgress::LevelStepName(int level) const {
    if (level <= 0) {
        Log.Error("Level can NOT be lower than 1!");
        return std::nullopt;
    }
    return fmt::format("L{:03d}", level);
}

void BrixGmPlayerProgress::StartProgress() {
    StartProgress(GetProgressLevel());
}

void BrixGmPlayerProgress::StartProgress(int level) {
    std::optional<std::string> stepName = LevelStepName(level);
    if (!stepName) {
        return;
    }
    if (!_gameStartTracked) {
        // The flag and the GameStart record are stored together: a kill between
        // them would lose the step for good.
        _gameStartTracked = true;
        StopProgress(kGameStartStep, 1);
    }
    StartProgress(*stepName);
}

// The new record's clock is already running when it is added. If the step exists, the new record
// is dropped and the old one keeps its seconds.
void BrixGmPlayerProgress::StartProgress(const std::string& stepName) {
    PlayerProgress progress(stepName);
    Log.Debug("Progress Started: " + stepName);
    PlayerProgress* existing = _nonFinalizedProgressDictionary.TryGetValue(stepName);
    if (existing == nullptr) {
        _nonFinalizedProgressDictionary.Add(stepName, std::move(progress));
    } else if (_isPersistent) {
        // A step restored from an earlier launch continues its clock.
        existing->Resume();
    } else {
        Log.Error("Same progress with key: " + stepName + "is ALREADY being tracked!");
    }
}

void BrixGmPlayerProgress::StopProgress(int status) {
    StopProgress(GetProgressLevel(), status);
}

// Puts the finished step into the caller's batch, so that it is stored in one transaction with
// whatever else the caller adds. Memory changes at once, but storing and sending wait until the
// caller applies the batch.
void BrixGmPlayerProgress::StopProgress(int status, Engine::SettingsBatch& together) {
    if (std::optional<std::string> stepName = LevelStepName(GetProgressLevel())) {
        Finish(*stepName, status, together);
    }
}

void BrixGmPlayerProgress::StopProgress(int level, int status) {
    if (std::optional<std::string> stepName = LevelStepName(level)) {
        StopProgress(*stepName, status);
    }
}

void BrixGmPlayerProgress::StopProgress(const std::string& stepName, int status) {
    Engine::SettingsBatch batch;
    Finish(stepName, status, batch);
    Engine::Settings::Apply(batch);
}

// Moves a step from running to finished in memory, then describes the result in the batch. The
// order matters: AddStoredState takes a snapshot, so the removal, the queueing and the level
// change must all come before it.
void BrixGmPlayerProgress::Finish(const std::string& stepName, int status,
                                  Engine::SettingsBatch& batch) {
    PlayerProgress* running = GetNonFinalizedProgress(stepName);
    if (running == nullptr) {
        Log.Error(MissingStep(stepName), "StopProgress");
        AddStoredState(batch);  // a GameStart flag raised for a step that was not running
        return;
    }
    Log.Debug(fmt::format("Progress Stopped.Name:{} Status:{}", stepName, status));
    running->Finalize(status);
    // Copied first, because running points into the dictionary and Remove ends the entry.
    PlayerProgress finished = *running;
    _nonFinalizedProgressDictionary.Remove(stepName);
    const bool sendNow = Queue(std::move(finished));
    // Status 1 raises the level when the step name holds a capital L: "L007" does, "GameStart"
    // does not. At the largest int the level stays where it is, since one more would overflow.
    if (status == 1 && stepName.find('L') != std::string::npos &&
        _progressLevel < std::numeric_limits<int>::max()) {
        ++_progressLevel;
    }
    // The record, the level it raises and the running steps without it, in one
    // transaction: a kill before it loses only a running step, one after it
    // repeats nothing. Sent only once stored.
    AddStoredState(batch);
    // sendNow is false when a send was already running; SendRoutine then picks the record up from
    // the waiting list when it ends, so no second send is started here.
    batch.OnStored([this, alive = std::weak_ptr<bool>(_alive), sendNow](bool stored) {
        if (alive.expired()) {
            return;
        }
        NoteStored(stored);
        if (!stored) {
            RetryLater();
        } else if (sendNow) {
            SendProgress();
        }
    });
}

// Writes the state as it is at the time of the call; a change made afterwards needs a new call.
// With no record left to send the key is deleted rather than set to an empty dictionary, so the
// constructor finds nothing to load.
void BrixGmPlayerProgress::AddStoredState(Engine::SettingsBatch& batch) const {
    if (_finalizedPlayerProgressDictionary.Count() > 0 || !_waitingToBeSentProgressList.empty()) {
        batch.SetString(PlayerProgressKey, UnacceptedJson());
    } else {
        batch.DeleteKey(PlayerProgressKey);
    }
    if (_gameStartTracked) {
        batch.SetInt(GameStartKey, 1);
    }
    // LoadProgressLevel reads a missing key as 1, so level 1 needs no entry.
    if (_progressLevel != 1) {
        batch.SetInt(ProgressLevel, _progressLevel);
    }
    // The key first appears when a pause saves the running steps. From then on it must follow each
    // change, or a step that has finished would come back as running at the next launch. Seconds
    // still on a clock are not part of this text.
    if (_isPersistent && Engine::Settings::HasKey(NonFinalizedPlayerProgressKey)) {
        batch.SetString(NonFinalizedPlayerProgressKey,
                        Engine::Json(_nonFinalizedProgressDictionary).dump());
    }
}

bool BrixGmPlayerProgress::StoreState() {
    Engine::SettingsBatch batch;
    AddStoredState(batch);
    const bool stored = Engine::Settings::Apply(batch);
    NoteStored(stored);
    return stored;
}

// Logs only when the state changes: two failures followed by a success give one error and one
// warning. SendProgress reads _storeFails to decide whether it has to store again before sending.
void BrixGmPlayerProgress::NoteStored(bool stored) {
    if (!stored && !_storeFails) {
        Log.Error(
            "Progress is NOT being saved: the settings store can NOT write. Finished steps are "
            "kept in memory, stored when it can write again, and not sent before");
    } else if (stored && _storeFails) {
        Log.Warning("Progress is saved again");
    }
    _storeFails = !stored;
}

// The callback ends up in SendProgress, which first repeats a failed write, so this one path
// serves both a failed store and a failed send.
void BrixGmPlayerProgress::RetryLater() {
    CoroutineController::DoAfterGivenTime(RetryInterval, SendLater(),
                                          std::string(RetryCoroutineKey), true);
}

void BrixGmPlayerProgress::PauseProgress() {
    PauseProgress(GetProgressLevel());
}

void BrixGmPlayerProgress::PauseProgress(int level) {
    if (std::optional<std::string> stepName = LevelStepName(level)) {
        PauseProgress(*stepName);
    }
}

void BrixGmPlayerProgress::PauseProgress(const std::string& stepName) {
    if (PlayerProgress* running = GetNonFinalizedProgress(stepName)) {
        running->Pause();
    } else {
        Log.Error(MissingStep(stepName), "PauseProgress");
    }
}

void BrixGmPlayerProgress::ResumeProgress() {
    ResumeProgress(GetProgressLevel());
}

void BrixGmPlayerProgress::ResumeProgress(int level) {
    if (std::optional<std::string> stepName = LevelStepName(level)) {
        ResumeProgress(*stepName);
    }
}

void BrixGmPlayerProgress::ResumeProgress(const std::string& stepName) {
    if (PlayerProgress* running = GetNonFinalizedProgress(stepName)) {
        running->Resume();
    } else {
        Log.Error(MissingStep(stepName), "ResumeProgress");
    }
}

void BrixGmPlayerProgress::OnPauseStateChanged(bool isPaused) {
    if (isPaused) {
        PauseAll();
    } else {
        ResumeAll();
    }
}

// Losing focus and being paused may both be reported for one switch away from the game. The second
// PauseAll finds the clocks already stopped, and with persistence also at zero, so no second is
// counted twice.
void BrixGmPlayerProgress::OnFocusStateChanged(bool isFocused) {
    if (isFocused) {
        ResumeAll();
    } else {
        PauseAll();
    }
}

// Saving comes first because it moves the seconds into stepDuration before the text is written.
// The loop then stops the clocks when nothing was saved, and changes nothing when they were.
void BrixGmPlayerProgress::PauseAll() {
    if (_isPersistent) {
        SaveNonFinalizedProgress();
    }
    for (auto& [stepName, progress] : _nonFinalizedProgressDictionary) {
        progress.Pause();
    }
}

void BrixGmPlayerProgress::ResumeAll() {
    for (auto& [stepName, progress] : _nonFinalizedProgressDictionary) {
        progress.Resume();
    }
}

// Takes a record that did not come from a running step. It passes through the same queue and store
// as the others, but does not touch the level.
void BrixGmPlayerProgress::SendProgress(PlayerProgress progress) {
    const bool sendNow = Queue(std::move(progress));
    if (!StoreState()) {
        RetryLater();
    } else if (sendNow) {
        SendProgress();
    }
}

// Returns true when the caller should start a send once the record is stored, and false when a
// send is running and the record has to wait. The id is made here if missing, because the finished
// dictionary is keyed by it.
bool BrixGmPlayerProgress::Queue(PlayerProgress progress) {
    if (progress.recordId.empty()) {
        progress.recordId = Models::NewRecordId();
    }
    if (CoroutineController::IsCoroutineRunning(SendCoroutineKey)) {
        _waitingToBeSentProgressList.push_back(std::move(progress));
        return false;
    }
    // Only a record that got its own entry opens its id. One folded into another gives up its id
    // and lives on in the other's count and seconds.
    if (Merge(_finalizedPlayerProgressDictionary, progress)) {
        _openRecordIds.insert(progress.recordId);
    }
    return true;
}

// Folds a record into one with the same step and status, provided that one's id is still open,
// meaning it has not gone out. Two "L0072" records of 30 and 45 seconds become one with count 2
// and 75 seconds. Records loaded from the store are never opened, since they may have been sent
// before the restart. Returns true if the record was filed under its own id.
bool BrixGmPlayerProgress::Merge(ProgressDictionary& records, const PlayerProgress& record) const {
    const std::string key = record.Key();
    for (auto& [id, existing] : records) {
        if (existing.Key() == key && _openRecordIds.contains(id)) {
            existing.stepCount = Models::SaturatingAdd(existing.stepCount, record.stepCount);
            existing.stepDuration =
                Models::SaturatingAdd(existing.stepDuration, record.stepDuration);
            return false;
        }
    }
    records.Set(record.recordId, record);
    return true;
}

void BrixGmPlayerProgress::SendProgress() {
    // A record goes out only once it and the counters it moved are on the device: one
    // the device could still lose would leave the backend ahead of the player.
    if (_storeFails && !StoreState()) {
        RetryLater();
        return;
    }
    // The batch is a copy. The records stay in the dictionary until the backend has taken them.
    _playerProgressCollection.ProgressList = NextBatch();
    if (_playerProgressCollection.ProgressList.empty()) {
        Log.Error("PlayerProgressCollection is EMPTY", "SendProgress");
        return;
    }
    SendProgress(Engine::Json(_playerProgressCollection).dump());
}

// The ids are read from the collection, so it must still hold exactly the records that the text
// was made from.
void BrixGmPlayerProgress::SendProgress(const std::string& json) {
    std::vector<std::string> sentIds;
    for (const PlayerProgress& progress : _playerProgressCollection.ProgressList) {
        sentIds.push_back(progress.recordId);
    }
    CoroutineController::StartCoroutine(SendRoutine(json, std::move(sentIds)), SendCoroutineKey,
                                        false);
}

// Takes records from the front of the dictionary until the count or the byte limit is reached.
// Sizes are measured after escaping, brackets and separators included, because the form carries
// the escaped text and that can be much longer than the JSON.
std::vector<PlayerProgress> BrixGmPlayerProgress::NextBatch() const {
    const size_t brackets = Engine::WebForm::EscapeComponent("[]").size();
    const size_t separator = Engine::WebForm::EscapeComponent(",").size();
    std::vector<PlayerProgress> batch;
    size_t bytes = brackets;
    for (const auto& [key, progress] : _finalizedPlayerProgressDictionary) {
        const size_t recordBytes =
            Engine::WebForm::EscapeComponent(Engine::Json(progress).dump()).size() +
            (batch.empty() ? 0 : separator);
        // The byte limit applies only from the second record on. A single record above it still
        // goes out alone; otherwise the batch would be empty and the record would block those
        // behind it.
        if (batch.size() == (_oneAtATime ? 1 : MaxRecordsPerSend) ||
            (!batch.empty() && bytes + recordBytes > MaxProgressBytesPerSend)) {
            break;
        }
        bytes += recordBytes;
        batch.push_back(progress);
    }
    return batch;
}

std::function<void()> BrixGmPlayerProgress::SendLater() {
    return [this, alive = std::weak_ptr<bool>(_alive)] {
        if (!alive.expired()) {
            SendProgress();
        }
    };
}

// Sends one batch and deals with the answer. The text and the ids are taken by value because the
// coroutine's frame must own them: the caller's variables are gone by the time the answer arrives.
Engine::Routine BrixGmPlayerProgress::SendRoutine(std::string json,
                                                  std::vector<std::string> sentIds) {
    if (!BrixGm::IsInitialized()) {
        // The records are in the store already; they go out after the handshake.
        Log.Error("BrixGm is NOT Initialized yet!");
        BrixGm::DoAfterInitialized(SendLater());
        co_return;
    }
    // With tracking switched off by the backend, running, finished and waiting steps are all
    // dropped, in memory first and then in the store. The level and the GameStart flag are kept.
    if (!_isTrackProgressActive) {
        Log.Error("Player Progress is disabled in GM. Please enable it.");
        _waitingToBeSentProgressList.clear();
        _nonFinalizedProgressDictionary.Clear();
        _finalizedPlayerProgressDictionary.Clear();
        DeleteProgress();
        co_return;
    }

    // The collection's text without its member name and braces: a bare array.
    const std::string memberName = "\"ProgressList\":";
    // For example {"ProgressList":[{...}]} becomes {[{...}]}, and cutting the first and last
    // character leaves [{...}].
    for (size_t at = json.find(memberName); at != std::string::npos;
         at = json.find(memberName, at)) {
        json.erase(at, memberName.size());
    }
    std::string records = json.size() >= 2 ? json.substr(1, json.size() - 2) : std::string();

    Engine::WebForm form = BrixGm::CreateRequest();
    form.AddField("playerId", std::to_string(BrixGm::PlayerId));
    form.AddField("progress", records);
    Log.Debug("Sending UpdatePlayerProgress request");
    // From here the backend may store them, whatever the answer: later records
    // must not change what went out under these ids.
    for (const std::string& id : sentIds) {
        _openRecordIds.erase(id);
    }
    auto request = PostToTracker("/updatePlayerProgress", std::move(form), 10);
    // The game goes on during this wait. Steps finished meanwhile land in the waiting list,
    // because Queue sees this routine running, so the dictionary still holds the sent records when
    // the answer is handled.
    co_yield std::shared_ptr<Engine::CustomWait>(request);

    // A transport error has no body worth showing; its text says what went wrong.
    const std::string rejected = fmt::format(
        "UpdatePlayerProgress REJECTED! responseCode: {} errorCode: {}", request->ResponseCode(),
        request->Error().empty() ? request->Text() : request->Error());
    const Answer answer = Judge(*request);
    bool retryPending = answer != Answer::Taken;
    if (answer == Answer::Taken) {
        // Judge accepts 200 to 299, so a 202 with a readable answer is logged here and its records
        // are removed all the same.
        if (request->ResponseCode() != 200) {
            Log.Error(rejected);
        }
        // Only the batch was taken; records finished meanwhile wait in their list.
        for (const std::string& id : sentIds) {
            _finalizedPlayerProgressDictionary.Remove(id);
        }
        if (_finalizedPlayerProgressDictionary.Count() == 0) {
            _oneAtATime = false;
        }
    } else {
        Log.Error(rejected);
        // A refusal is counted only when the record went out alone, since the refusal of a larger
        // batch does not tell which record caused it. The size test must stay in front of the
        // increment for that reason. An answer of Retry counts against no record.
        if (answer == Answer::Refused && sentIds.size() == 1 &&
            ++_refusals[sentIds.front()] >= RefusalsBeforeSetAside) {
            SetAsideRefused(sentIds.front(), rejected);
            // The blocking record is gone, so the others need not wait for the retry interval and
            // follow at the end of the routine.
            retryPending = false;
        } else {
            // Records go out one by one until the refused one is found.
            _oneAtATime = _oneAtATime || answer == Answer::Refused;
            RetryLater();
        }
    }
    // Runs after the sent records were handled, whatever the answer was. The sent ids are closed
    // by now, so a waiting record can only join one that has not gone out, or get its own entry.
    for (const PlayerProgress& waiting : _waitingToBeSentProgressList) {
        Log.Debug("Adding Waiting Progress: " + waiting.Key() + " to Finalized Dictionary");
        if (Merge(_finalizedPlayerProgressDictionary, waiting)) {
            _openRecordIds.insert(waiting.recordId);
        }
    }
    _waitingToBeSentProgressList.clear();
    // Stored as it is now; a failure is told and the follow-up send stores it first.
    StoreState();

    // A planned retry already covers what is left. Otherwise the next batch is started from a
    // later callback, because this routine is still running under SendCoroutineKey.
    if (!retryPending && _finalizedPlayerProgressDictionary.Count() > 0) {
        CoroutineController::DoAfterFixedUpdate(SendLater());
    }
}

// Sorts an answer into taken, refused or worth another try. With a readable body, 200 is Taken and
// 400 is Refused; 408, 429, 500 and any transport error are Retry. Only Taken removes records, and
// only Refused can lead to setting one aside.
BrixGmPlayerProgress::Answer BrixGmPlayerProgress::Judge(const Engine::WebRequest& request) const {
    const long status = request.ResponseCode();
    const bool success = status >= 200 && status <= 299;
    // A timeout or too many requests says nothing about the records themselves.
    const bool refusal = status >= 400 && status <= 499 && status != 408 && status != 429;
    if (!request.Error().empty() || (!success && !refusal)) {
        return Answer::Retry;
    }
    // Parsed once, within the outside limits: a hostile answer is merely unreadable.
    Engine::Json result;
    BrixGmHelper::GetServerResult(request.Text(), result);
    // Without a readable object and a return code other than -1, even a 200 or a 400 does not show
    // that the backend looked at the records, so they are kept and sent again.
    if (!result.is_object() || BrixGmHelper::ServerReturnCode(result) == -1) {
        return Answer::Retry;
    }
    return success ? Answer::Taken : Answer::Refused;
}

// Moves one record from the queue to the refused ones and returns to normal batches. The text and
// the copy are made before Remove, because record points into the dictionary.
void BrixGmPlayerProgress::SetAsideRefused(const std::string& id, const std::string& rejected) {
    const PlayerProgress* record = _finalizedPlayerProgressDictionary.TryGetValue(id);
    if (record == nullptr) {
        return;
    }
    const std::string text = Engine::Json(*record).dump();
    ProgressDictionary refused;
    if (Engine::Settings::HasKey(RefusedPlayerProgressKey)) {
        // Earlier refused records are loaded first so that the new one joins them instead of
        // replacing them.
        refused = LoadStored(RefusedPlayerProgressKey);
    }
    refused.Set(id, *record);
    _finalizedPlayerProgressDictionary.Remove(id);
    _refusals.erase(id);
    _oneAtATime = false;
    // Both keys change in one transaction, so that the store does not hold the record twice.
    Engine::SettingsBatch batch;
    batch.SetString(RefusedPlayerProgressKey, Engine::Json(refused).dump());
    AddStoredState(batch);
    NoteStored(Engine::Settings::Apply(batch));
    Log.Error(
        fmt::format("Progress record {} is refused by the backend for good and set aside "
                    "under {}; the others go on: {}",
                    text, RefusedPlayerProgressKey, rejected));
}

// Records still in the waiting list are not included; they appear once the running send has merged
// them.
std::vector<PlayerProgress> BrixGmPlayerProgress::GetPlayerProgressList() const {
    return _finalizedPlayerProgressDictionary.Values();
}

// The pointer leads into the dictionary and must not be used after the step is removed. An unknown
// step is logged and gives null, which the callers check.
PlayerProgress* BrixGmPlayerProgress::GetNonFinalizedProgress(const std::string& stepName) {
    PlayerProgress* running = _nonFinalizedProgressDictionary.TryGetValue(stepName);
    if (running == nullptr) {
        Log.Error(MissingStep(stepName), "GetNonFinalizedProgress");
    }
    return running;
}

// Merge works on a copy here, so building the text changes neither the live dictionary nor the
// waiting list.
std::string BrixGmPlayerProgress::UnacceptedJson() const {
    // Records finished during a send are not accepted yet either, so they are kept too.
    ProgressDictionary unaccepted = _finalizedPlayerProgressDictionary;
    for (const PlayerProgress& waiting : _waitingToBeSentProgressList) {
        Merge(unaccepted, waiting);
    }
    return Engine::Json(unaccepted).dump();
}

void BrixGmPlayerProgress::SaveProgress() {
    StoreState();
}

// Leaves every clock stopped at zero, so a step goes on counting only after a Resume. The seconds
// have to be moved first because the clock itself is not written.
void BrixGmPlayerProgress::SaveNonFinalizedProgress() {
    for (auto& [stepName, progress] : _nonFinalizedProgressDictionary) {
        progress.SaveDuration();
    }
    Engine::Settings::SetString(NonFinalizedPlayerProgressKey,
                                Engine::Json(_nonFinalizedProgressDictionary).dump());
}

// Removes only the stored steps. The dictionaries have to be emptied before this, or the next
// StoreState would write their records back.
void BrixGmPlayerProgress::DeleteProgress() {
    Engine::SettingsBatch batch;
    if (Engine::Settings::HasKey(PlayerProgressKey)) {
        batch.DeleteKey(PlayerProgressKey);
    }
    if (_isPersistent && Engine::Settings::HasKey(NonFinalizedPlayerProgressKey)) {
        batch.DeleteKey(NonFinalizedPlayerProgressKey);
    }
    Engine::Settings::Apply(batch);
}

// The callers check that the key exists. Text that is no dictionary, or holds a record with a
// member of the wrong type, is set aside whole and an empty dictionary is returned, so one bad
// record does not stop the launch.
BrixGmPlayerProgress::ProgressDictionary BrixGmPlayerProgress::LoadStored(const std::string& key) {
    std::string text = Engine::Settings::GetString(key);
    try {
        Engine::Json json = Engine::JsonParse::Outside(text);
        if (IsDictionaryForm(json)) {
            return json.get<ProgressDictionary>();
        }
    } catch (const std::exception&) {
        // Handled below, like any other text that is not a stored dictionary.
    }
    SetAside(key, text, "can NOT be parsed");
    return {};
}

// Files the stored records by record id, whatever key they were stored under, and gives an id to
// those without one. madeIds tells the caller that the new ids still have to be stored.
BrixGmPlayerProgress::ProgressDictionary BrixGmPlayerProgress::LoadStoredFinalized(bool& madeIds) {
    ProgressDictionary stored = LoadStored(PlayerProgressKey);
    ProgressDictionary byId;
    for (auto& [key, record] : stored) {
        if (record.recordId.empty()) {
            record.recordId = Models::NewRecordId();
            madeIds = true;
        }
        byId.Set(record.recordId, record);
    }
    return byId;
}

void BrixGmPlayerProgress::SetAside(const std::string& key, const std::string& text,
                                    const std::string& why) {
    // Looks for the first free name: the key with the suffix, then the same with 2, 3 and so on.
    // Copies set aside earlier are thus not overwritten.
    std::string asideKey = key + CorruptKeySuffix;
    for (int n = 2; Engine::Settings::HasKey(asideKey); ++n) {
        asideKey = key + CorruptKeySuffix + std::to_string(n);
    }
    // The copy and the removal of the original go together: neither without the other.
    Engine::Settings::Apply(Engine::SettingsBatch().SetString(asideKey, text).DeleteKey(key));
    Log.Error(fmt::format("Stored progress under {} {} and is set aside under {}: {}", key, why,
                          asideKey, text),
              "LoadStored");
}

}  // namespace BrixelGM
