#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Object.h"

namespace Engine {

void TweenCore::Link(const Object& object) {
    _link = object.Liveness();
    _linked = true;
    _watchesLinks = true;
}

bool TweenCore::AnyLinkExpired() const {
    return _linked && _link.expired();
}

double TweenCore::Span() const {
    int loops = std::max(settings.loops, 1);
    return static_cast<double>(settings.delay) +
           static_cast<double>(std::max(settings.duration, 0.0f)) * loops;
}

void TweenCore::Advance(double delta) {
    Goto(_position + delta);
    if (_complete && !_killed) {
        Kill(false);
    }
}

void TweenCore::Complete() {
    if (_killed || _completing) {
        return;
    }
    if (LinkExpired()) {
        KillQuietly();  // the end value would be written to a destroyed object
        return;
    }
    _completing = true;
    if (settings.loops < 0) {
        // An endless tween completes at the end of the loop it is in.
        double elapsed = std::max(0.0, _position - settings.delay);
        double duration = settings.duration;
        settings.loops = duration > 0.0 ? static_cast<int>(std::floor(elapsed / duration)) + 1 : 1;
    }
    // One that has already reached its end stays there: going to the span again would
    // read as playing a zero-length tween backwards to its start.
    if (!_complete) {
        Goto(Span());
    }
    Kill(false);
}

void TweenCore::Kill(bool complete) {
    if (_killed) {
        return;
    }
    if (complete) {
        Complete();
        return;
    }
    _killed = true;
    if (_callbacks && _callbacks->onKill) {
        _callbacks->onKill();
    }
}

void TweenCore::Goto(double position) {
    if (_killed) {
        return;
    }
    const uint64_t serial = ++_serial;
    const double previous = _position;
    _position = position;
    if (!_started) {
        if (position < settings.delay) {
            return;
        }
        _started = true;
        Startup();
        if (!Invoke(&TweenCallbacks::onStart, serial)) {
            return;
        }
    }

    const double duration = settings.duration;
    if (duration <= 0.0) {
        // Nothing to play through: the end at once, the start when played back.
        if (position < previous) {
            _complete = false;
            Render(0.0f);
        } else if (!_complete) {
            Render(1.0f);
            if (Invoke(&TweenCallbacks::onUpdate, serial) &&
                Invoke(&TweenCallbacks::onStepComplete, serial)) {
                _complete = true;
                Invoke(&TweenCallbacks::onComplete, serial);
            }
        }
        return;
    }

    const bool forever = settings.loops < 0;
    if (duration != _perLoopOf) {  // divides only when the duration changed
        _perLoopOf = duration;
        _perLoop = 1.0 / duration;
    }
    const double perLoop = _perLoop;

    // Most frames of most tweens: the same as the general path below, with none of
    // its turns and ends.
    if (LoopPoint point; WithinOneLoop(previous, position, point)) {
        RenderInLoop(point.loop, point.progress);
        return;
    }
    const double total =
        forever ? std::numeric_limits<double>::infinity() : duration * settings.loops;
    const double elapsed = std::clamp(position - settings.delay, 0.0, total);
    const double before = std::clamp(previous - settings.delay, 0.0, total);
    if (elapsed < before) {
        // Played back (a sequence going backwards or restarting): no step callbacks.
        _complete = false;
        int64_t loop = CompletedLoops(elapsed * perLoop);
        RenderAt(loop, elapsed * perLoop - static_cast<double>(loop));
        Invoke(&TweenCallbacks::onUpdate, serial);
        return;
    }
    if (_complete) {
        return;
    }

    const int64_t completedNow = CompletedLoops(elapsed * perLoop);
    for (int64_t loop = CompletedLoops(before * perLoop); loop < completedNow; ++loop) {
        RenderAt(loop, 1.0);
        if (!Invoke(&TweenCallbacks::onStepComplete, serial)) {
            return;
        }
        if (settings.loopType == LoopType::Restart && (forever || loop + 1 < settings.loops)) {
            RestartLoop();
            if (Interrupted(serial)) {
                return;
            }
        }
    }
    if (elapsed < total) {
        RenderAt(completedNow, elapsed * perLoop - static_cast<double>(completedNow));
    }
    if (!Invoke(&TweenCallbacks::onUpdate, serial)) {
        return;
    }
    if (elapsed >= total) {
        _complete = true;
        Invoke(&TweenCallbacks::onComplete, serial);
    }
}

int64_t TweenCore::CompletedLoops(double elapsedLoops) const {
    // Never negative (the play time is clamped at 0), so truncating is floor.
    auto loops = static_cast<int64_t>(elapsedLoops);
    return settings.loops < 0 ? loops : std::min<int64_t>(loops, settings.loops);
}

TweenCallbacks& TweenCore::Callbacks() {
    if (!_callbacks) {
        _callbacks = std::make_unique<TweenCallbacks>();
    }
    return *_callbacks;
}

bool TweenCore::InvokeSet(Callback callback, uint64_t serial) {
    if ((*_callbacks).*callback) {
        // Held aside while it runs, so that it may replace itself through a
        // handle, and does not run again inside itself.
        std::function<void()>& slot = (*_callbacks).*callback;
        std::function<void()> running = std::move(slot);
        slot = nullptr;
        running();
        if (!slot) {
            slot = std::move(running);
        }
    }
    return !Interrupted(serial);
}

}  // namespace Engine
