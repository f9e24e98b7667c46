/*
 * Keeps the started routines in two parallel lists and resumes each one when its wait is over.
 * Start runs a routine to its first yield; after that the three passes go through the list, and
 * Step turns each new yield into a wait kind and a mark or a due time that later passes can check
 * cheaply. A step may start or stop routines, so entries are reached by index, and a reference
 * into the lists must not be used after a routine has run. Ending a routine only marks its entry;
 * the pass removes marked entries once its loop is over.
 */
#include "engine/routines/RoutineHost.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {
// Game time is a sum of frame steps and drifts by rounding; a wait that is
// due within this margin counts as over.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

// Returns 0 for an empty routine, which no real id equals as ids count from 1. The first step runs
// inside this call, so the routine may already have ended when its id comes back.
RoutineHost::Id RoutineHost::Start(Routine routine, Component* owner) {
    if (!routine.Valid()) {
        return 0;
    }
    const Id id = _nextId++;
    Hot& hot = _hot.emplace_back();
    Cold& cold = _cold.emplace_back();
    hot.routine = std::move(routine);
    cold.id = id;
    if (owner != nullptr) {
        cold.Extra().owner = owner;
        hot.hasOwner = true;
    }
    Step(_hot.size() - 1, false);
    return id;
}

// Only marks the entry, which lets a routine stop itself: its frame must not be destroyed while it
// is executing. An unknown or ended id does no harm.
void RoutineHost::Stop(Id id) {
    for (size_t i = 0; i < _cold.size(); ++i) {
        if (_cold[i].id == id) {
            Finish(i);
        }
    }
}

void RoutineHost::StopAll(const Component* owner) {
    for (size_t i = 0; i < _hot.size(); ++i) {
        // hasOwner is set only together with the extras, so it guards the pointer here.
        if (_hot[i].hasOwner && _cold[i].extras->owner.Get() == owner) {
            Finish(i);
        }
    }
}

// A marked entry may still be in the list, so finding the id is not enough.
bool RoutineHost::IsRunning(Id id) const {
    for (size_t i = 0; i < _cold.size(); ++i) {
        if (_cold[i].id == id && !_hot[i].finished) {
            return true;
        }
    }
    return false;
}

size_t RoutineHost::Count() const {
    return static_cast<size_t>(
        std::count_if(_hot.begin(), _hot.end(), [](const Hot& e) { return !e.finished; }));
}

void RoutineHost::ResumeFixedStep() {
    RunPass(Pass::Fixed);
}
void RoutineHost::ResumeFrame() {
    RunPass(Pass::Frame);
}
void RoutineHost::ResumeEndOfFrame() {
    RunPass(Pass::EndOfFrame);
}

void RoutineHost::Clear() {
    // Emptied before the frames go: their destructors may start routines.
    std::vector<Hot> hot = std::move(_hot);
    std::vector<Cold> cold = std::move(_cold);
    _hot.clear();
    _cold.clear();
    _anyFinished = false;
}

// Made on first need, since only routines with an owner or a nested routine use it.
RoutineHost::Extras& RoutineHost::Cold::Extra() {
    if (!extras) {
        extras = std::make_unique<Extras>();
    }
    return *extras;
}

void RoutineHost::Finish(size_t index) {
    _hot[index].finished = true;
    _anyFinished = true;
}

void RoutineHost::RunPass(Pass pass) {
    // Counts passes of all three kinds, so one that yields WaitFixedStep in pass 7 cannot run
    // again before pass 8, yet can run twice in a frame that has two fixed steps.
    ++_passSerial;
    const FrameTime& time = _loop.Frame();
    const int64_t frame = time.frameCount;
    // Routines started during the pass have had their first step already.
    const size_t count = _hot.size();
    for (size_t i = 0; i < count; ++i) {
        Hot& entry = _hot[i];
        // An earlier routine in this same pass may have stopped this one.
        if (entry.finished) {
            continue;
        }
        if (entry.hasOwner) {
            // Checked in every pass, whatever the routine waits for. A deactivated owner ends the
            // routine rather than pausing it, so reactivating the object does not bring it back.
            Component* owner = _cold[i].extras->owner.Get();
            if (owner == nullptr || !owner->GetGameObject().ActiveInHierarchy()) {
                Finish(i);
                continue;
            }
        }
        if (entry.wait == Wait::NextFrame) {
            // By far the commonest case, kept tight: resumed straight away and,
            // when it waits for the next frame again, nothing else to do.
            if (pass != Pass::Frame || frame <= entry.waitMark) {
                continue;
            }
            if (entry.routine.ResumeAfterNextFrame()) {
                _hot[i].waitMark = frame;  // the step may have moved the entries
            } else {
                // It ended, threw or yielded something else. It has already been resumed, so Step
                // must only read the outcome; resuming again would skip a yield.
                Step(i, true);
            }
            continue;
        }
        if (IsReady(i, pass, time)) {
            Step(i, false);
        }
    }
    // Compacting after the loop keeps every index used during the pass pointing at the same entry.
    if (_anyFinished) {
        RemoveFinished();
    }
}

// Tells whether the wait is over in this pass. Fixed-step and end-of-frame waits compare pass
// numbers; the others are looked at only in the frame pass of a later frame, so even
// WaitSeconds{0} waits for the next frame.
bool RoutineHost::IsReady(size_t index, Pass pass, const FrameTime& time) {
    Hot& entry = _hot[index];
    switch (entry.wait) {
        case Wait::FixedStep:
            return pass == Pass::Fixed && entry.waitMark < static_cast<int64_t>(_passSerial);
        case Wait::EndOfFrame:
            return pass == Pass::EndOfFrame && entry.waitMark < static_cast<int64_t>(_passSerial);
        default:
            break;
    }
    if (pass != Pass::Frame || time.frameCount <= entry.waitMark) {
        return false;
    }
    switch (entry.wait) {
        case Wait::GameSeconds:
            // WaitSeconds{0.5} yielded at game time 2.0 is due at 2.5, and a sum that rounds to
            // 2.4999999 still counts.
            return time.gameTime + kTimeTolerance >= _cold[index].resumeAt;
        case Wait::RealSeconds:
            return _loop.RealtimeNow() + kTimeTolerance >= _cold[index].resumeAt;
        default:
            break;
    }
    auto& value = entry.routine.Current().Get();
    if (auto* until = std::get_if<std::unique_ptr<WaitUntil>>(&value)) {
        // A missing condition counts as met, as does a null custom wait below; otherwise the
        // routine would wait forever. The condition may itself stop this routine, in which case
        // Step does nothing.
        return !(*until)->condition || (*until)->condition();
    }
    if (auto* custom = std::get_if<std::shared_ptr<CustomWait>>(&value)) {
        return !*custom || !(*custom)->KeepWaiting();
    }
    return true;
}

// Runs the entry until it has something to wait for or ends. It loops because starting a nested
// routine and returning to its parent both happen within the same step.
void RoutineHost::Step(size_t index, bool resumed) {
    const FrameTime& time = _loop.Frame();
    while (!_hot[index].finished) {
        bool yielded = false;
        try {
            Routine& routine = _hot[index].routine;
            // `resumed` holds for the first round only; a parent or child reached in a later round
            // still needs a real MoveNext.
            yielded = std::exchange(resumed, false) ? routine.FinishStep() : routine.MoveNext();
        } catch (const std::exception& error) {
            Log::Exception(fmt::format("Routine {} threw: {}", _hot[index].routine.Definition(),
                                       error.what()));
            // Ends the whole entry: parents waiting for a nested routine that threw go with it and
            // never see the exception.
            Finish(index);
            return;
        } catch (...) {
            Log::Exception(fmt::format("Routine {} threw an unknown exception",
                                       _hot[index].routine.Definition()));
            Finish(index);
            return;
        }
        // Fetched only now, because the step may have moved the lists.
        Hot& entry = _hot[index];
        Cold& cold = _cold[index];
        if (!yielded) {
            if (!cold.extras || cold.extras->waiting.empty()) {
                Finish(index);
                return;
            }
            // The ended frame goes last, once the entry is whole again: its
            // destructors may start routines, which moves the entries.
            Routine ended = std::exchange(entry.routine, std::move(cold.extras->waiting.back()));
            cold.extras->waiting.pop_back();
            continue;  // the waiting parent goes on at once
        }
        auto& value = entry.routine.Current().Get();
        entry.waitMark = time.frameCount;
        if (std::holds_alternative<NextFrame>(value)) {
            entry.wait = Wait::NextFrame;  // by far the commonest: checked first
            return;
        }
        if (auto* nested = std::get_if<Routine>(&value)) {
            // If A yields B and B yields C, `waiting` holds A, B while C runs, and B goes on first
            // when C ends. An empty nested routine ends at once, so its parent simply continues.
            Routine child = std::move(*nested);
            value = NextFrame{};
            cold.Extra().waiting.push_back(std::move(entry.routine));
            entry.routine = std::move(child);
            continue;  // a nested routine starts at once
        }
        if (auto* seconds = std::get_if<WaitSeconds>(&value)) {
            entry.wait = Wait::GameSeconds;
            cold.resumeAt = time.gameTime + seconds->seconds;
        } else if (auto* real = std::get_if<WaitRealSeconds>(&value)) {
            entry.wait = Wait::RealSeconds;
            // Read from the clock at this moment, not from the frame's start, so time already
            // spent in the frame is not taken off the wait.
            cold.resumeAt = _loop.RealtimeNow() + real->seconds;
        } else if (std::holds_alternative<WaitEndOfFrame>(value)) {
            entry.wait = Wait::EndOfFrame;
            entry.waitMark = static_cast<int64_t>(_passSerial);
        } else if (std::holds_alternative<WaitFixedStep>(value)) {
            entry.wait = Wait::FixedStep;
            entry.waitMark = static_cast<int64_t>(_passSerial);
        } else {
            entry.wait = Wait::Other;  // a condition or a custom wait, asked every frame
        }
        return;
    }
}

void RoutineHost::RemoveFinished() {
    // Reset before any frame is destroyed, so that a routine stopped by a destructor sets it again
    // for the next pass.
    _anyFinished = false;
    // Frames are destroyed only after the lists are consistent again: their
    // destructors may start or stop routines.
    std::vector<Hot> finishedHot;
    std::vector<Cold> finishedCold;
    size_t kept = 0;
    for (size_t i = 0; i < _hot.size(); ++i) {
        if (_hot[i].finished) {
            finishedHot.push_back(std::move(_hot[i]));
            finishedCold.push_back(std::move(_cold[i]));
        } else {
            // Closes the gaps in order: with 1 and 3 of five entries finished, 2 moves to 1 and 4
            // to 2. Both lists move alike, as an index must mean the same routine in each.
            if (kept != i) {
                _hot[kept] = std::move(_hot[i]);
                _cold[kept] = std::move(_cold[i]);
            }
            ++kept;
        }
    }
    _hot.resize(kept);
    _cold.resize(kept);
}

}  // namespace Engine
