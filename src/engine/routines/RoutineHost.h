#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/loop/FrameLoop.h"
#include "engine/routines/Routine.h"

namespace Engine {

// Runs routines on the frame loop: each one is stepped at once when started,
// then resumed whenever what it yielded is over. A routine that yields another
// routine waits for that one to end. A routine owned by a component ends when
// the component is destroyed or its object deactivated. A routine that throws
// is logged on the exception channel and ends; the others go on.
class RoutineHost {
public:
    using Id = uint64_t;

    explicit RoutineHost(FrameLoop& loop) : _loop(loop) {}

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
    // What every pass reads, packed small so that a pass over thousands of
    // routines reads as little memory as it can. The rest lives in Cold, at the
    // same index.
    struct Hot {
        Routine routine;  // the one that runs now
        // The frame (frame waits) or the pass (fixed-step and end-of-frame
        // waits) of the last step: a routine never runs twice in one.
        int64_t waitMark = 0;
        Wait wait = Wait::NextFrame;
        bool hasOwner = false;
        bool finished = false;
    };
    // What few routines have.
    struct Extras {
        std::vector<Routine> waiting;  // the routines that wait for the running one, innermost last
        Handle<Component> owner;
    };
    struct Cold {
        double resumeAt = 0.0;
        Id id = 0;
        std::unique_ptr<Extras> extras;

        Extras& Extra();
    };
    enum class Pass { Fixed, Frame, EndOfFrame };

    // By index: a routine's step may start others, which moves the entries.
    // `resumed`: the routine has been resumed already and only its yield is read.
    void Step(size_t index, bool resumed);
    bool IsReady(size_t index, Pass pass, const FrameTime& time);
    void RunPass(Pass pass);
    void Finish(size_t index);
    void RemoveFinished();

    FrameLoop& _loop;
    std::vector<Hot> _hot;  // by value: the frame pass walks them in order
    std::vector<Cold> _cold;
    Id _nextId = 1;
    uint64_t _passSerial = 0;
    bool _anyFinished = false;  // the list is compacted only after a routine ended
};

}  // namespace Engine
