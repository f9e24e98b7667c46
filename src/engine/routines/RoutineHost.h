#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/loop/FrameTime.h"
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
    // What the running routine waits for, read from its yield once per step so
    // that the per-frame check needs no look into the coroutine frame.
    enum class Wait : uint8_t { NextFrame, GameSeconds, RealSeconds, EndOfFrame, FixedStep, Other };
    // What few routines have, kept out of line so that an entry stays within
    // one cache line and the frame pass reads as little memory as it can.
    struct Extras {
        std::vector<Routine> waiting;  // the routines that wait for the running one, innermost last
        Handle<Component> owner;
    };
    struct Entry {
        Routine routine;  // the one that runs now
        bool hasOwner = false;
        bool finished = false;
        Wait wait = Wait::NextFrame;
        int64_t waitFrame = 0;
        uint64_t waitPass = 0;
        double resumeAt = 0.0;
        Id id = 0;
        std::unique_ptr<Extras> extras;

        Extras& Extra();
    };
    enum class Pass { Fixed, Frame, EndOfFrame };

    // By index: a routine's step may start others, which moves the entries.
    void Step(size_t index);
    bool IsReady(size_t index, Pass pass, const FrameTime& time);
    void RunPass(Pass pass);
    void Finish(Entry& entry);
    void RemoveFinished();

    Runtime& _runtime;
    std::vector<Entry> _entries;  // by value: the frame pass walks them in order
    Id _nextId = 1;
    uint64_t _passSerial = 0;
    bool _anyFinished = false;  // the list is compacted only after a routine ended
};

}  // namespace Engine
