/*
 * Implements the controls that tween and sequence handles share. A handle stores an id, and each
 * call resolves it to the live tween through the manager, then changes its settings, callbacks or
 * state. When nothing is found, setters still return the handle so that a chain continues, queries
 * give false or 0, and the rest do nothing.
 */
#include "engine/tween/TweenControl.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

template <class Self>
TweenCore* TweenControl<Self>::Core() const {
    // Uses TryCurrent because a handle may be asked when there is no manager. Id 0 is that of a
    // default-constructed handle and is never looked up.
    TweenManager* tweens = TweenManager::TryCurrent();
    return tweens != nullptr && _id != 0 ? tweens->Find(_id) : nullptr;
}

template <class Self>
bool TweenControl<Self>::IsActive() const {
    return Core() != nullptr;
}

template <class Self>
bool TweenControl<Self>::IsPlaying() const {
    TweenCore* core = Core();
    // A tween is marked complete before its OnComplete runs, so asking from inside that callback
    // gives false.
    return core != nullptr && !core->IsPaused() && !core->IsComplete();
}

template <class Self>
float TweenControl<Self>::Duration() const {
    TweenCore* core = Core();
    return core != nullptr ? core->settings.duration : 0.0f;
}

template <class Self>
Self& TweenControl<Self>::SetEase(Ease ease) {
    if (TweenCore* core = Core()) {
        core->settings.ease = ease;
    }
    return Me();
}

template <class Self>
Self& TweenControl<Self>::SetDelay(float seconds) {
    if (TweenCore* core = Core()) {
        // The delay is subtracted from the play position on every step, so changing it during play
        // shifts the tween: at position 1.0, going from 0.2 to 0.5 takes the time played from 0.8
        // back to 0.5.
        core->settings.delay = seconds;
    }
    return Me();
}

template <class Self>
Self& TweenControl<Self>::SetLoops(int loops, LoopType type) {
    if (TweenCore* core = Core()) {
        // Keeps the count at -1 or at least 1: -5 becomes -1, 0 becomes 1, 3 stays 3. A count of 0
        // would give a total play time of zero.
        core->settings.loops = loops < 0 ? -1 : std::max(loops, 1);
        core->settings.loopType = type;
    }
    return Me();
}

template <class Self>
Self& TweenControl<Self>::SetSnapping(bool snapping) {
    if (TweenCore* core = Core()) {
        core->settings.snapping = snapping;
    }
    return Me();
}

template <class Self>
Self& TweenControl<Self>::SetRelative(bool relative) {
    if (TweenCore* core = Core()) {
        core->settings.relative = relative;
    }
    return Me();
}

template <class Self>
Self& TweenControl<Self>::SetTimeBase(TimeBase timeBase) {
    if (TweenCore* core = Core()) {
        core->settings.timeBase = timeBase;
    }
    return Me();
}

template <class Self>
Self& TweenControl<Self>::SetTarget(const void* target) {
    if (TweenCore* core = Core()) {
        core->settings.target = target;
    }
    return Me();
}

template <class Self>
Self& TweenControl<Self>::SetLink(const Object& object) {
    if (TweenCore* core = Core()) {
        // A tween keeps one link of its own, so a later call replaces the earlier one.
        core->Link(object);
    }
    return Me();
}

template <class Self>
Self& TweenControl<Self>::OnStart(std::function<void()> callback) {
    if (TweenCore* core = Core()) {
        // Each event has one slot, so a second call replaces the first. Setting any callback
        // creates the callback block, which also takes the tween off the quick per-frame path.
        core->Callbacks().onStart = std::move(callback);
    }
    return Me();
}

template <class Self>
Self& TweenControl<Self>::OnUpdate(std::function<void()> callback) {
    if (TweenCore* core = Core()) {
        core->Callbacks().onUpdate = std::move(callback);
    }
    return Me();
}

template <class Self>
Self& TweenControl<Self>::OnStepComplete(std::function<void()> callback) {
    if (TweenCore* core = Core()) {
        core->Callbacks().onStepComplete = std::move(callback);
    }
    return Me();
}

template <class Self>
Self& TweenControl<Self>::OnComplete(std::function<void()> callback) {
    if (TweenCore* core = Core()) {
        core->Callbacks().onComplete = std::move(callback);
    }
    return Me();
}

template <class Self>
Self& TweenControl<Self>::OnKill(std::function<void()> callback) {
    if (TweenCore* core = Core()) {
        // Runs after normal completion too, since a finished tween is then killed, but not when a
        // destroyed link ends it quietly.
        core->Callbacks().onKill = std::move(callback);
    }
    return Me();
}

template <class Self>
void TweenControl<Self>::Kill(bool complete) {
    if (TweenCore* core = Core()) {
        // Only marks the tween as killed, so a callback may kill its own tween while it runs.
        core->Kill(complete);
    }
}

template <class Self>
void TweenControl<Self>::Complete() {
    if (TweenCore* core = Core()) {
        // An endless tween finishes the loop it is in: with a duration of 2 and 5 seconds played,
        // it ends after loop 3, at 6.
        core->Complete();
    }
}

template <class Self>
void TweenControl<Self>::Pause() {
    if (TweenCore* core = Core()) {
        // Only sets a flag and keeps the position; Complete and Kill work on a paused tween as
        // well.
        core->SetPaused(true);
    }
}

template <class Self>
void TweenControl<Self>::Play() {
    if (TweenCore* core = Core()) {
        core->SetPaused(false);
    }
}

// The member bodies are in this source file, so each handle type needs a line here, with its full
// definition included for the cast to Self.
template class TweenControl<TweenHandle>;
template class TweenControl<SequenceHandle>;

}  // namespace Engine
