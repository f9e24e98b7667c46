/*
 * Turns a keyed start into a shared record, runs it on the worker and keeps it in one map until it
 * ends or is stopped. The guarded overloads settle the key and any clash, then call the raw start.
 * A routine that ends by itself reports through its record's Finished event, which frees the key
 * and raises CoroutineFinished; a stop does both at once and leaves the record to wind down later.
 * Delays and conditions without a key go straight to the worker and never enter the map.
 */
#include "foundation/coroutine/CoroutineController.h"

#include <fmt/format.h>

#include "engine/core/StaticState.h"
#include "engine/loop/Time.h"
#include "foundation/coroutine/CoroutineWorker.h"

namespace BrixelCoroutine {

using BrixelLog::DebugLevels;

std::map<std::string, std::shared_ptr<BrixCoroutine>> CoroutineController::Coroutines;
BrixelLog::BrixLog CoroutineController::Log("CoroutineController", DebugLevels::Warning);
Engine::Event<BrixCoroutine&> CoroutineController::CoroutineStarted;
Engine::Event<BrixCoroutine&, bool> CoroutineController::CoroutineFinished;

namespace {

const bool kCoroutineControllerReset = Engine::StaticState::RegisterReset([] {
    CoroutineController::Coroutines.clear();
    CoroutineController::CoroutineStarted.Clear();
    CoroutineController::CoroutineFinished.Clear();
    CoroutineController::Log = BrixelLog::BrixLog("CoroutineController", DebugLevels::Warning);
});

// One delegate for every record, so that it can detach itself again.
const Engine::Event<BrixCoroutine&, bool>::Handler& FinishedHandler() {
    static const Engine::Event<BrixCoroutine&, bool>::Handler handler(
        [](BrixCoroutine& record, bool isStopped) {
            CoroutineController::OnCoroutineFinished(record, isStopped);
        });
    return handler;
}

void RunUnkeyed(Engine::Routine routine) {
    CoroutineWorker::Instance()->Run(std::move(routine));
}

}  // namespace

void CoroutineController::StartCoroutine(Engine::Routine routine, bool overrideIfExists,
                                         Callback onFinished) {
    StartCoroutine(std::move(routine), std::optional<std::string>(), overrideIfExists,
                   std::move(onFinished));
}

// Without this overload a string literal would convert to bool and pick the overload that takes no
// key. A null pointer means no key, while an empty string is a key like any other.
void CoroutineController::StartCoroutine(Engine::Routine routine, const char* key,
                                         bool overrideIfExists, Callback onFinished) {
    std::optional<std::string> givenKey;
    if (key != nullptr) {
        givenKey = key;
    }
    StartCoroutine(std::move(routine), givenKey, overrideIfExists, std::move(onFinished));
}

void CoroutineController::StartCoroutine(Engine::Routine routine,
                                         const std::optional<std::string>& key,
                                         bool overrideIfExists, Callback onFinished) {
    // The key is taken before the routine is moved away. Two routines with the same definition get
    // the same key, so the second is refused unless it overrides.
    std::string resolved = key.has_value() ? *key : GenerateKey(routine);
    if (Coroutines.count(resolved) > 0) {
        if (!overrideIfExists) {
            Log.Error(
                fmt::format("Coroutine ALREADY exists! Key: {}\nHint: You can override it "
                            "or if you want multiple instances then give this coroutine a "
                            "key!",
                            resolved));
            // The refused routine is dropped unstarted, and its onFinished is not called.
            return;
        }
        Log.Info(fmt::format("Coroutine already exists! It will be OVERRIDEN! Key: {}", resolved));
        // Frees the key at once, as the raw start needs. The old record ends later with isStopped
        // true and does not touch the new entry.
        StopCoroutine(resolved);
    }
    StartCoroutine(resolved, std::move(routine), std::move(onFinished));
}

void CoroutineController::StartCoroutine(const std::string& key, Engine::Routine routine,
                                         Callback onFinished) {
    Log.Debug("Coroutine will be started. Key: " + key);
    auto record = std::make_shared<BrixCoroutine>(key, std::move(routine), std::move(onFinished));
    record->Finished.Add(FinishedHandler());
    // Start may create the worker, which listens to CoroutineStarted, so the event comes
    // afterwards. The map entry is made in time because the wrapper spends its first step on a
    // one-frame wait.
    record->Start();
    Coroutines[key] = record;
    CoroutineStarted.Invoke(*record);
}

void CoroutineController::StopCoroutine(const std::string& key) {
    auto it = Coroutines.find(key);
    if (it == Coroutines.end()) {
        Log.Error("Coroutine does NOT exist! Key: " + key);
        return;
    }
    // This copy keeps the record alive for the event after the map has let go of it.
    std::shared_ptr<BrixCoroutine> record = it->second;
    // Only sets flags: the wrapper sees them when it next runs, and the routine's own callback is
    // called then, after CoroutineFinished.
    record->Stop();
    Coroutines.erase(it);
    CoroutineFinished.Invoke(*record, true);
    Log.Debug("Coroutine is STOPPED! Key: " + key);
}

// Stops whatever runs under the key of this routine's definition, even when that is another
// instance.
void CoroutineController::StopCoroutine(const Engine::Routine& routine) {
    if (routine.Valid()) {
        StopCoroutine(GenerateKey(routine));
    }
}

bool CoroutineController::IsCoroutineRunning(const std::string& key) {
    auto it = Coroutines.find(key);
    // When a routine ends by itself, its entry is still in the map during its callback, but
    // Running is already false.
    return it != Coroutines.end() && it->second->Running();
}

bool CoroutineController::IsCoroutineRunning(const Engine::Routine& routine) {
    return IsCoroutineRunning(GenerateKey(routine));
}

void CoroutineController::DoAfterGivenTime(float time, Action actionToInvoke,
                                           std::optional<std::string> key, bool overrideIfExists,
                                           bool ignoreTimeScale) {
    Engine::Routine routine = ignoreTimeScale ? WaitInRealtime(time, std::move(actionToInvoke))
                                              : Wait(time, std::move(actionToInvoke));
    // No key is derived here, unlike in StartCoroutine: unkeyed delays run side by side, cannot be
    // stopped or queried by key, and ignore overrideIfExists.
    if (!key.has_value()) {
        RunUnkeyed(std::move(routine));
        return;
    }
    StartCoroutine(std::move(routine), key, overrideIfExists);
}

void CoroutineController::DoAfterCondition(Predicate predicate, Action actionToInvoke,
                                           std::optional<std::string> key) {
    Engine::Routine routine = WaitUntil(std::move(predicate), std::move(actionToInvoke));
    if (!key.has_value()) {
        RunUnkeyed(std::move(routine));
        return;
    }
    StartCoroutine(*key, std::move(routine));
}

void CoroutineController::DoAfterFixedUpdate(Action actionToInvoke, std::optional<std::string> key,
                                             bool ignoreTimeScale) {
    // The wait is one fixed step long as read now: a step of 0.02 gives a 0.02-second wait, in
    // real time unless ignoreTimeScale is false.
    float step = Engine::Time::FixedDeltaTime();
    Engine::Routine routine = ignoreTimeScale ? WaitInRealtime(step, std::move(actionToInvoke))
                                              : Wait(step, std::move(actionToInvoke));
    if (!key.has_value()) {
        RunUnkeyed(std::move(routine));
        return;
    }
    StartCoroutine(*key, std::move(routine));
}

Engine::Routine CoroutineController::WaitUntil(Predicate predicate, Action actionToInvoke) {
    co_yield Engine::WaitUntil{std::move(predicate)};
    if (actionToInvoke) {
        actionToInvoke();
    }
}

Engine::Routine CoroutineController::Wait(float time, Action actionToInvoke) {
    co_yield Engine::WaitSeconds{time};
    actionToInvoke();
}

Engine::Routine CoroutineController::WaitInRealtime(float time, Action actionToInvoke) {
    co_yield Engine::WaitRealSeconds{time};
    actionToInvoke();
}

std::string CoroutineController::GenerateKey(const Engine::Routine& routine) {
    return std::string(routine.Definition());
}

void CoroutineController::OnCoroutineFinished(BrixCoroutine& record, bool isStopped) {
    record.Finished.Remove(FinishedHandler());
    if (isStopped) {
        return;  // the stop cleaned up, and the key may belong to a newer routine by now
    }
    auto it = Coroutines.find(record.Key);
    if (it == Coroutines.end()) {
        Log.Error("Coroutine does NOT exist! Key: " + record.Key);
        return;
    }
    // The wrapper still holds the record, so the reference outlives the erase, and listeners find
    // the key already free.
    Coroutines.erase(it);
    CoroutineFinished.Invoke(record, false);
}

}  // namespace BrixelCoroutine
