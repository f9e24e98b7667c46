#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routines/Routine.h"

namespace BrixelCoroutine {

class BrixCoroutine;

// The hidden host object that every routine of the scheduler runs on. It
// survives scene loads and lists the keys that run now, for inspection.
class CoroutineWorker : public Engine::Component {
public:
    std::vector<std::string> ActiveCoroutines;

    // Creates the "_CoroutineWorker" object when there is no live worker.
    static CoroutineWorker* Instance();

    void Run(Engine::Routine routine);

protected:
    void OnWake() override;

private:
    void OnCoroutineStarted(BrixCoroutine& coroutine);
    void OnCoroutineFinished(BrixCoroutine& coroutine, bool isStopped);
};

}  // namespace BrixelCoroutine
