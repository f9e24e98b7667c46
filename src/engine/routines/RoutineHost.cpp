#include "engine/routines/RoutineHost.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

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
    auto entry = std::make_unique<Entry>();
    entry->id = _nextId++;
    entry->stack.push_back(std::move(routine));
    entry->owner = owner;
    entry->hasOwner = owner != nullptr;
    Entry& ref = *entry;
    _entries.push_back(std::move(entry));
    Step(ref);
    return ref.id;
}

void RoutineHost::Stop(Id id) {
    for (auto& entry : _entries) {
        if (entry->id == id) {
            entry->finished = true;
        }
    }
}

void RoutineHost::StopAll(const Component* owner) {
    for (auto& entry : _entries) {
        if (entry->hasOwner && entry->owner.Get() == owner) {
            entry->finished = true;
        }
    }
}

bool RoutineHost::IsRunning(Id id) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [id](const auto& e) { return e->id == id && !e->finished; });
}

size_t RoutineHost::Count() const {
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(),
                                             [](const auto& e) { return !e->finished; }));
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
}

void RoutineHost::RunPass(Pass pass) {
    ++_passSerial;
    // Routines started during the pass have had their first step already.
    size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = *_entries[i];
        if (entry.finished) {
            continue;
        }
        if (entry.hasOwner) {
            Component* owner = entry.owner.Get();
            if (owner == nullptr || !owner->GetGameObject().ActiveInHierarchy()) {
                entry.finished = true;
                continue;
            }
        }
        if (IsReady(entry, pass)) {
            Step(entry);
        }
    }
    RemoveFinished();
}

bool RoutineHost::IsReady(Entry& entry, Pass pass) {
    const FrameTime& time = _runtime.Frame();
    auto& value = entry.stack.back().Current().Get();
    bool nextFrame = time.frameCount > entry.waitFrame;
    return std::visit(
        [&](auto& wait) -> bool {
            using T = std::decay_t<decltype(wait)>;
            if constexpr (std::is_same_v<T, WaitFixedStep>) {
                return pass == Pass::Fixed && entry.waitPass < _passSerial;
            } else if constexpr (std::is_same_v<T, WaitEndOfFrame>) {
                return pass == Pass::EndOfFrame && entry.waitPass < _passSerial;
            } else {
                if (pass != Pass::Frame || !nextFrame) {
                    return false;
                }
                if constexpr (std::is_same_v<T, NextFrame>) {
                    return true;
                } else if constexpr (std::is_same_v<T, WaitSeconds>) {
                    return time.gameTime + kTimeTolerance >= entry.resumeAt;
                } else if constexpr (std::is_same_v<T, WaitRealSeconds>) {
                    return _runtime.RealtimeNow() + kTimeTolerance >= entry.resumeAt;
                } else if constexpr (std::is_same_v<T, WaitUntil>) {
                    return !wait.condition || wait.condition();
                } else if constexpr (std::is_same_v<T, std::shared_ptr<CustomWait>>) {
                    return !wait || !wait->KeepWaiting();
                } else {
                    return true;  // a nested routine is run from Step, never waited on here
                }
            }
        },
        value);
}

void RoutineHost::Step(Entry& entry) {
    const FrameTime& time = _runtime.Frame();
    while (!entry.finished) {
        Routine& top = entry.stack.back();
        bool yielded = false;
        try {
            yielded = top.MoveNext();
        } catch (const std::exception& error) {
            Log::Exception(fmt::format("Routine {} threw: {}", top.Definition(), error.what()));
            entry.finished = true;
            return;
        } catch (...) {
            Log::Exception(fmt::format("Routine {} threw an unknown exception", top.Definition()));
            entry.finished = true;
            return;
        }
        if (!yielded) {
            entry.stack.pop_back();
            if (entry.stack.empty()) {
                entry.finished = true;
                return;
            }
            continue;  // the waiting parent goes on at once
        }
        auto& value = entry.stack.back().Current().Get();
        if (auto* nested = std::get_if<Routine>(&value)) {
            Routine child = std::move(*nested);
            value = NextFrame{};
            entry.stack.push_back(std::move(child));
            continue;  // a nested routine starts at once
        }
        entry.waitFrame = time.frameCount;
        entry.waitPass = _passSerial;
        if (auto* seconds = std::get_if<WaitSeconds>(&value)) {
            entry.resumeAt = time.gameTime + seconds->seconds;
        } else if (auto* real = std::get_if<WaitRealSeconds>(&value)) {
            entry.resumeAt = _runtime.RealtimeNow() + real->seconds;
        }
        return;
    }
}

void RoutineHost::RemoveFinished() {
    // Frames are destroyed only after the list is consistent again: their
    // destructors may start or stop routines.
    std::vector<std::unique_ptr<Entry>> finished;
    auto keep = std::stable_partition(_entries.begin(), _entries.end(),
                                      [](const auto& e) { return !e->finished; });
    std::move(keep, _entries.end(), std::back_inserter(finished));
    _entries.erase(keep, _entries.end());
    finished.clear();
}

}  // namespace Engine
