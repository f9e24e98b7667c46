#include "foundation/coroutine/BrixCoroutine.h"

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "foundation/coroutine/CoroutineWorker.h"

namespace BrixelCoroutine {

BrixCoroutine::BrixCoroutine(std::string key, Engine::Routine routine, FinishedCallback callback)
    : Callback(std::move(callback)), Key(std::move(key)), _iEnumerator(std::move(routine)) {}

void BrixCoroutine::Start() {
    _running = true;
    CoroutineWorker::Instance()->Run(Wrapper(shared_from_this()));
}

void BrixCoroutine::Stop() {
    _running = false;
    _stopped = true;
}

bool BrixCoroutine::Advance() {
    if (!_iEnumerator.Valid()) {
        return false;
    }
    try {
        return _iEnumerator.MoveNext();
    } catch (const std::exception& error) {
        // A failing routine ends like a finished one, so its key is freed.
        Engine::Log::Exception(fmt::format("Coroutine {} threw: {}", Key, error.what()));
    } catch (...) {
        Engine::Log::Exception(fmt::format("Coroutine {} threw an unknown exception", Key));
    }
    return false;
}

Engine::Routine BrixCoroutine::Wrapper(std::shared_ptr<BrixCoroutine> self) {
    // The first step only waits a frame, so the routine cannot end before the
    // scheduler has registered it.
    co_yield nullptr;
    while (self->_running) {
        if (!self->Advance()) {
            self->_running = false;
            break;
        }
        co_yield self->_iEnumerator.TakeCurrent();
    }
    if (self->Callback) {
        self->Callback(self->_stopped);
    }
    self->Finished.Invoke(*self, self->_stopped);
}

}  // namespace BrixelCoroutine
