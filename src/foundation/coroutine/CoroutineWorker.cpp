/*
 * Creates the single worker on demand, hands routines to the engine's runner with it as host, and
 * mirrors the controller's start and finish events in ActiveCoroutines. Routines run without a key
 * raise no such events and so are not listed.
 */
#include "foundation/coroutine/CoroutineWorker.h"

#include <algorithm>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/runtime/Runtime.h"
#include "foundation/coroutine/BrixCoroutine.h"
#include "foundation/coroutine/CoroutineController.h"

namespace BrixelCoroutine {

namespace {
Engine::Handle<CoroutineWorker> instance;
// After a reset the handle is empty, and the next Instance call builds a new worker.
const bool kCoroutineWorkerReset = Engine::StaticState::RegisterReset([] { instance.Reset(); });
}  // namespace

CoroutineWorker* CoroutineWorker::Instance() {
    if (!instance) {
        Engine::Scene& scene = Engine::Scene::Current();
        Engine::GameObject& object = scene.CreateGameObject("_CoroutineWorker");
        instance = &object.AddComponent<CoroutineWorker>();
        scene.MarkPersistent(object);
    }
    return instance.Get();
}

void CoroutineWorker::Run(Engine::Routine routine) {
    Engine::Runtime::Current().Routines().Start(std::move(routine), this);
}

void CoroutineWorker::OnWake() {
    CoroutineController::CoroutineStarted.Add({this, &CoroutineWorker::OnCoroutineStarted});
    CoroutineController::CoroutineFinished.Add({this, &CoroutineWorker::OnCoroutineFinished});
}

void CoroutineWorker::OnCoroutineStarted(BrixCoroutine& coroutine) {
    ActiveCoroutines.push_back(coroutine.Key);
}

void CoroutineWorker::OnCoroutineFinished(BrixCoroutine& coroutine, bool /*isStopped*/) {
    // An override raises finished before started, so with "a" running the list goes from one "a"
    // to none and back to one.
    auto it = std::find(ActiveCoroutines.begin(), ActiveCoroutines.end(), coroutine.Key);
    if (it != ActiveCoroutines.end()) {
        ActiveCoroutines.erase(it);
    }
}

}  // namespace BrixelCoroutine
