#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/events/Event.h"
#include "engine/routines/Routine.h"
#include "foundation/coroutine/BrixCoroutine.h"
#include "foundation/log/BrixLog.h"

namespace BrixelCoroutine {

// The keyed scheduler: runs routines on the one hidden worker, at most one per
// key; a key can be stopped and asked whether it runs. Delays run in real time
// unless the caller asks for game time.
class CoroutineController {
public:
    using Callback = BrixCoroutine::FinishedCallback;
    using Action = std::function<void()>;
    using Predicate = std::function<bool()>;

    static std::map<std::string, std::shared_ptr<BrixCoroutine>> Coroutines;
    static BrixelLog::BrixLog Log;
    static Engine::Event<BrixCoroutine&> CoroutineStarted;
    static Engine::Event<BrixCoroutine&, bool> CoroutineFinished;

    // Keyed start under the key derived from the routine's definition.
    static void StartCoroutine(Engine::Routine routine, bool overrideIfExists = false,
                               Callback onFinished = {});
    // Guarded keyed start; without a key, the key is derived from the routine.
    static void StartCoroutine(Engine::Routine routine, const std::optional<std::string>& key,
                               bool overrideIfExists = false, Callback onFinished = {});
    static void StartCoroutine(Engine::Routine routine, const char* key,
                               bool overrideIfExists = false, Callback onFinished = {});
    // Raw keyed start: the key must be free.
    static void StartCoroutine(const std::string& key, Engine::Routine routine,
                               Callback onFinished = {});

    static void StopCoroutine(const std::string& key);
    static void StopCoroutine(const Engine::Routine& routine);
    static bool IsCoroutineRunning(const std::string& key);
    static bool IsCoroutineRunning(const Engine::Routine& routine);

    static void DoAfterGivenTime(float time, Action actionToInvoke,
                                 std::optional<std::string> key = std::nullopt,
                                 bool overrideIfExists = false, bool ignoreTimeScale = true);
    static void DoAfterCondition(Predicate predicate, Action actionToInvoke,
                                 std::optional<std::string> key = std::nullopt);
    static void DoAfterFixedUpdate(Action actionToInvoke,
                                   std::optional<std::string> key = std::nullopt,
                                   bool ignoreTimeScale = true);

    static Engine::Routine WaitUntil(Predicate predicate, Action actionToInvoke);
    static Engine::Routine Wait(float time, Action actionToInvoke);
    static Engine::Routine WaitInRealtime(float time, Action actionToInvoke);

    static std::string GenerateKey(const Engine::Routine& routine);
    static void OnCoroutineFinished(BrixCoroutine& record, bool isStopped);
};

}  // namespace BrixelCoroutine
