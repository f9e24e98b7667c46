#include "engine/routines/RoutineHost.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/loop/Runtime.h"

namespace Engine {

namespace {
// Game time is a sum of frame steps and drifts by rounding; a wait that is
// due within this margin counts as over.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

RoutineHost::Id RoutineHost::Start(Routine routine, Component* owner) {
    if (!routine.Valid()) {
        return 0;
    }
    const Id id = _nextId++;
    Entry& entry = _entries.emplace_back();
    entry.id = id;
    entry.routine = std::move(routine);
    if (owner != nullptr) {
        entry.Extra().owner = owner;
        entry.hasOwner = true;
    }
    Step(_entries.size() - 1);
    return id;
}

void RoutineHost::Stop(Id id) {
    for (Entry& entry : _entries) {
        if (entry.id == id) {
            Finish(entry);
        }
    }
}

void RoutineHost::StopAll(const Component* owner) {
    for (Entry& entry : _entries) {
        if (entry.hasOwner && entry.extras->owner.Get() == owner) {
            Finish(entry);
        }
    }
}

bool RoutineHost::IsRunning(Id id) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [id](const Entry& e) { return e.id == id && !e.finished; });
}

size_t RoutineHost::Count() const {
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(),
                                             [](const Entry& e) { return !e.finished; }));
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
    _entries.clear();
    _anyFinished = false;
}

RoutineHost::Extras& RoutineHost::Entry::Extra() {
    if (!extras) {
        extras = std::make_unique<Extras>();
    }
    return *extras;
}

void RoutineHost::Finish(Entry& entry) {
    entry.finished = true;
    _anyFinished = true;
}

void RoutineHost::RunPass(Pass pass) {
    ++_passSerial;
    const FrameTime& time = _runtime.Frame();
    // Routines started during the pass have had their first step already.
    size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = _entries[i];
        if (entry.finished) {
            continue;
        }
        if (entry.hasOwner) {
            Component* owner = entry.extras->owner.Get();
            if (owner == nullptr || !owner->GetGameObject().ActiveInHierarchy()) {
                Finish(entry);
                continue;
            }
        }
        if (IsReady(i, pass, time)) {
            Step(i);
        }
    }
    if (_anyFinished) {
        RemoveFinished();
    }
}

bool RoutineHost::IsReady(size_t index, Pass pass, const FrameTime& time) {
    Entry& entry = _entries[index];
    switch (entry.wait) {
        case Wait::FixedStep:
            return pass == Pass::Fixed && entry.waitPass < _passSerial;
        case Wait::EndOfFrame:
            return pass == Pass::EndOfFrame && entry.waitPass < _passSerial;
        default:
            break;
    }
    if (pass != Pass::Frame || time.frameCount <= entry.waitFrame) {
        return false;
    }
    switch (entry.wait) {
        case Wait::NextFrame:
            return true;
        case Wait::GameSeconds:
            return time.gameTime + kTimeTolerance >= entry.resumeAt;
        case Wait::RealSeconds:
            return _runtime.RealtimeNow() + kTimeTolerance >= entry.resumeAt;
        default:
            break;
    }
    auto& value = entry.routine.Current().Get();
    if (auto* until = std::get_if<std::unique_ptr<WaitUntil>>(&value)) {
        return !(*until)->condition || (*until)->condition();
    }
    if (auto* custom = std::get_if<std::shared_ptr<CustomWait>>(&value)) {
        return !*custom || !(*custom)->KeepWaiting();
    }
    return true;
}

void RoutineHost::Step(size_t index) {
    const FrameTime& time = _runtime.Frame();
    while (!_entries[index].finished) {
        bool yielded = false;
        try {
            yielded = _entries[index].routine.MoveNext();
        } catch (const std::exception& error) {
            Entry& entry = _entries[index];
            Log::Exception(
                fmt::format("Routine {} threw: {}", entry.routine.Definition(), error.what()));
            Finish(entry);
            return;
        } catch (...) {
            Entry& entry = _entries[index];
            Log::Exception(
                fmt::format("Routine {} threw an unknown exception", entry.routine.Definition()));
            Finish(entry);
            return;
        }
        Entry& entry = _entries[index];
        if (!yielded) {
            if (!entry.extras || entry.extras->waiting.empty()) {
                Finish(entry);
                return;
            }
            // The ended frame goes last, once the entry is whole again: its
            // destructors may start routines, which moves the entries.
            Routine ended = std::exchange(entry.routine, std::move(entry.extras->waiting.back()));
            entry.extras->waiting.pop_back();
            continue;  // the waiting parent goes on at once
        }
        auto& value = entry.routine.Current().Get();
        entry.waitFrame = time.frameCount;
        entry.waitPass = _passSerial;
        if (std::holds_alternative<NextFrame>(value)) {
            entry.wait = Wait::NextFrame;  // by far the commonest: checked first
            return;
        }
        if (auto* nested = std::get_if<Routine>(&value)) {
            Routine child = std::move(*nested);
            value = NextFrame{};
            entry.Extra().waiting.push_back(std::move(entry.routine));
            entry.routine = std::move(child);
            continue;  // a nested routine starts at once
        }
        if (auto* seconds = std::get_if<WaitSeconds>(&value)) {
            entry.wait = Wait::GameSeconds;
            entry.resumeAt = time.gameTime + seconds->seconds;
        } else if (auto* real = std::get_if<WaitRealSeconds>(&value)) {
            entry.wait = Wait::RealSeconds;
            entry.resumeAt = _runtime.RealtimeNow() + real->seconds;
        } else if (std::holds_alternative<WaitEndOfFrame>(value)) {
            entry.wait = Wait::EndOfFrame;
        } else if (std::holds_alternative<WaitFixedStep>(value)) {
            entry.wait = Wait::FixedStep;
        } else {
            entry.wait = Wait::Other;  // a condition or a custom wait, asked every frame
        }
        return;
    }
}

void RoutineHost::RemoveFinished() {
    _anyFinished = false;
    // Frames are destroyed only after the list is consistent again: their
    // destructors may start or stop routines.
    std::vector<Entry> finished;
    auto keep = std::stable_partition(_entries.begin(), _entries.end(),
                                      [](const Entry& e) { return !e.finished; });
    std::move(keep, _entries.end(), std::back_inserter(finished));
    _entries.erase(keep, _entries.end());
    finished.clear();
}

}  // namespace Engine
