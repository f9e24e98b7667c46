/*
 * Builder calls that fill a tween sequence through its handle. Each call looks the sequence up
 * afresh, checks that it may still change, then either forwards to it or logs an error and leaves
 * it as it was. Adding a tween also moves its ownership from the manager into the sequence. All
 * calls return the handle, so a chain goes on after a rejected step.
 */
#include "engine/tween/SequenceHandle.h"

#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/SequenceTween.h"

namespace Engine {

namespace {

// The sequence behind a handle while it can still be built, else logs why not.
SequenceTween* Buildable(TweenCore* core) {
    // The cast of a null core is null too, so an ended sequence and an empty handle both stop
    // here.
    auto* sequence = dynamic_cast<SequenceTween*>(core);
    if (sequence == nullptr) {
        Log::Error("Tween sequence: the sequence is no longer active");
        return nullptr;
    }
    // A sequence still waiting out its delay has not started, so it can be changed until the delay
    // is over.
    if (sequence->IsStarted()) {
        Log::Error("Tween sequence: a sequence cannot change once it has started");
        return nullptr;
    }
    return sequence;
}

}  // namespace

SequenceHandle& SequenceHandle::Add(Placement placement, float at, TweenId tween) {
    SequenceTween* sequence = Buildable(Core());
    if (sequence == nullptr) {
        return *this;
    }
    // Must come before the take below: this sequence is itself an unstarted tween, and taking it
    // would make it its own owner.
    if (tween == Id()) {
        Log::Error("Tween sequence: a sequence cannot contain itself");
        return *this;
    }
    // Taken only after the checks on the sequence have passed, because from here on the tween
    // would be lost if it were not placed.
    std::unique_ptr<TweenCore> core = TweenManager::Current().TakeUnstarted(tween);
    if (core == nullptr) {
        Log::Error(
            "Tween sequence: only an active tween that has not started and belongs to no "
            "sequence can be added");
        return *this;
    }
    // Only Insert uses the time; the other two placements are passed 0.
    switch (placement) {
        case Placement::Append:
            sequence->Append(std::move(core));
            break;
        case Placement::Join:
            sequence->Join(std::move(core));
            break;
        case Placement::Insert:
            sequence->Insert(at, std::move(core));
            break;
    }
    return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    if (SequenceTween* sequence = Buildable(Core())) {
        sequence->AppendInterval(seconds);
    }
    return *this;
}

SequenceHandle& SequenceHandle::PrependInterval(float seconds) {
    if (SequenceTween* sequence = Buildable(Core())) {
        sequence->PrependInterval(seconds);
    }
    return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
    if (SequenceTween* sequence = Buildable(Core())) {
        sequence->AppendCallback(std::move(callback));
    }
    return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float at, std::function<void()> callback) {
    if (SequenceTween* sequence = Buildable(Core())) {
        sequence->InsertCallback(at, std::move(callback));
    }
    return *this;
}

}  // namespace Engine
