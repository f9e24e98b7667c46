#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TimeBase.h"

namespace Engine {

class Object;

using TweenId = uint64_t;

struct TweenSettings {
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::Default;
    int loops = 1;  // -1 loops forever
    LoopType loopType = LoopType::Restart;
    bool snapping = false;  // round written values to whole numbers
    bool relative = false;  // the end value is an offset from the start value
    TimeBase timeBase = TimeBase::Game;
    const void* target = nullptr;  // what Kill/Complete by target compare against
};

struct TweenCallbacks {
    std::function<void()> onStart;  // once, when the delay is over
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;  // at the end of every loop
    std::function<void()> onComplete;
    std::function<void()> onKill;
};

// Timing, callbacks and life of one tween or sequence. The tween manager owns
// root tweens, a sequence owns the ones added to it. The play position runs
// over the delay, then over the loops; a tween is never deleted while one of
// its callbacks may be running (killing only marks it).
class TweenCore {
public:
    explicit TweenCore(Ease ease) { settings.ease = ease; }
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    TweenId Id() const { return _id; }
    void SetId(TweenId id) { _id = id; }
    bool IsAlive() const { return !_killed; }
    bool IsStarted() const { return _started; }
    bool IsComplete() const { return _complete; }
    bool IsPaused() const { return _paused; }
    void SetPaused(bool paused) { _paused = paused; }
    // Ties the tween to an object's life: once it is destroyed the tween ends
    // without touching it and without callbacks.
    void Link(const Object& object);
    bool LinkExpired() const { return _watchesLinks && AnyLinkExpired(); }
    bool WatchesLinks() const { return _watchesLinks; }
    // Delay plus every loop (one loop when looping forever).
    double Span() const;

    // Root operations (used by the manager and the handles).
    void Advance(double delta);
    // Advance for most frames of most tweens, inline in the manager's pass: the same
    // step when it stays forward inside one loop with nothing to call back; false,
    // having done nothing, when Advance must take it.
    bool AdvanceWithinLoop(double delta) {
        const double position = _position + delta;
        LoopPoint point;
        if (_killed || !_started || !WithinOneLoop(_position, position, point)) {
            return false;
        }
        ++_serial;
        _position = position;
        RenderInLoop(point.loop, point.progress);
        return true;
    }
    void Complete();
    void Kill(bool complete);
    void KillQuietly() { _killed = true; }

    // Moves the play position; fires the callbacks passed on the way forward.
    void Goto(double position);
    // Swaps the way round: from the end value to the current one (value tweens).
    virtual void PlayFromEndValue() {}

    // Created when the first callback is set: most tweens have none, and the
    // update pass runs faster over small tweens.
    TweenCallbacks& Callbacks();

    TweenSettings settings;

protected:
    // This tween's own link, or (a sequence) one of its tweens' links.
    virtual bool AnyLinkExpired() const;
    void WatchLinks() { _watchesLinks = true; }
    // Counts every Goto, so that a caller notices a callback that moved or
    // killed this tween under it.
    uint64_t Serial() const { return _serial; }

private:
    // Reads the start value when the delay is over.
    virtual void Startup() = 0;
    // Shows the tween at eased progress (0..1, Back curves overshoot).
    virtual void Render(float easedProgress) = 0;
    // A restarting loop begins again from its start.
    virtual void RestartLoop() {}

    struct LoopPoint {
        int64_t loop = 0;
        double progress = 0.0;  // within the loop, 0 up to 1
    };
    // True, with where `position` lies, when going there from `previous` stays forward
    // inside one loop of a started tween with nothing to call back.
    bool WithinOneLoop(double previous, double position, LoopPoint& point) const {
        const double delay = settings.delay;
        const double duration = settings.duration;
        if (_callbacks || _complete || previous < delay || position < previous ||
            !(duration > 0.0) || duration != _perLoopOf ||
            (settings.loops >= 0 && !(position - delay < duration * settings.loops))) {
            return false;
        }
        const double elapsedLoops = (position - delay) * _perLoop;
        point.loop = static_cast<int64_t>(elapsedLoops);
        point.progress = elapsedLoops - static_cast<double>(point.loop);
        return point.loop == static_cast<int64_t>((previous - delay) * _perLoop);
    }
    // Progress within a loop (0..1) before the yoyo turn and the easing.
    void RenderAt(int64_t loop, double loopProgress) {
        RenderInLoop(loop, std::clamp(loopProgress, 0.0, 1.0));
    }
    // The same for progress already in 0..1; loops count from 0.
    void RenderInLoop(int64_t loop, double progress) {
        if (settings.loopType == LoopType::Yoyo && (loop & 1) != 0) {
            progress = 1.0 - progress;
        }
        Render(ApplyEase(settings.ease, static_cast<float>(progress)));
    }
    // Whole loops in a play time counted in loops, capped at the loop count.
    int64_t CompletedLoops(double elapsedLoops) const;
    bool Interrupted(uint64_t serial) const { return _killed || serial != _serial; }
    using Callback = std::function<void()> TweenCallbacks::*;
    // Most tweens have no callbacks: that case stays inline.
    bool Invoke(Callback callback, uint64_t serial) {
        return _callbacks ? InvokeSet(callback, serial) : !Interrupted(serial);
    }
    bool InvokeSet(Callback callback, uint64_t serial);

    // What every frame's update reads comes first, next to the settings.
    double _position = 0.0;
    uint64_t _serial = 0;
    double _perLoopOf = 0.0;  // the duration that _perLoop is the inverse of
    double _perLoop = 0.0;
    std::unique_ptr<TweenCallbacks> _callbacks;
    bool _watchesLinks = false;
    bool _started = false;
    bool _complete = false;
    bool _paused = false;
    bool _completing = false;  // a callback fired on the way must not complete it again
    bool _killed = false;
    bool _linked = false;
    TweenId _id = 0;
    std::weak_ptr<const void> _link;
};

}  // namespace Engine
