#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/events/Event.h"
#include "engine/routines/Routine.h"

namespace BrixelCoroutine {

// One keyed routine of the scheduler: wraps the caller's routine, reports when
// it has ended and whether it was stopped.
class BrixCoroutine : public std::enable_shared_from_this<BrixCoroutine> {
public:
    using FinishedCallback = std::function<void(bool isStopped)>;

    BrixCoroutine(std::string key, Engine::Routine routine, FinishedCallback callback);

    Engine::Event<BrixCoroutine&, bool> Finished;
    FinishedCallback Callback;
    std::string Key;

    void Start();
    void Stop();
    bool Running() const { return _running; }

private:
    static Engine::Routine Wrapper(std::shared_ptr<BrixCoroutine> self);
    // Steps the wrapped routine once; false when it has ended (or threw).
    bool Advance();

    Engine::Routine _iEnumerator;
    bool _running = false;
    bool _stopped = false;
};

}  // namespace BrixelCoroutine
