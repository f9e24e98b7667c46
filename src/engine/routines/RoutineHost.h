#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/routines/Routine.h"

namespace Engine {

class Runtime;

// Runs routines on the frame loop: each one is stepped at once when started,
// then resumed whenever what it yielded is over. A routine that yields another
// routine waits for that one to end. A routine owned by a component ends when
// the component is destroyed or its object deactivated. A routine that throws
// is logged on the exception channel and ends; the others go on.
class RoutineHost {
public:
    using Id = uint64_t;

    explicit RoutineHost(Runtime& runtime) : _runtime(runtime) {}

    Id Start(Routine routine, Component* owner = nullptr);
    void Stop(Id id);
    void StopAll(const Component* owner);
    bool IsRunning(Id id) const;
    size_t Count() const;

    // Passes of the frame loop.
    void ResumeFixedStep();
    void ResumeFrame();
    void ResumeEndOfFrame();
    void Clear();

private:
    struct Entry {
        Id id = 0;
        std::vector<Routine> stack;  // the running routine and the ones it waits for
        Handle<Component> owner;
        bool hasOwner = false;
        bool finished = false;
        int64_t waitFrame = 0;
        uint64_t waitPass = 0;
        double resumeAt = 0.0;
    };
    enum class Pass { Fixed, Frame, EndOfFrame };

    void Step(Entry& entry);
    bool IsReady(Entry& entry, Pass pass);
    void RunPass(Pass pass);
    void RemoveFinished();

    Runtime& _runtime;
    std::vector<std::unique_ptr<Entry>> _entries;
    Id _nextId = 1;
    uint64_t _passSerial = 0;
};

}  // namespace Engine
