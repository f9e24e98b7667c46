/*
 * Keeps tweens and callbacks on one timeline whose length is settings.duration. Building calls
 * place items and stretch that length; playing turns eased progress into a time and moves each
 * item to its own local time, then fires the callbacks passed on the way. The playhead remembers
 * the last time shown, which tells the direction and which callbacks lie between.
 */
#include "engine/tween/SequenceTween.h"

#include <algorithm>

namespace Engine {

SequenceTween::SequenceTween() : TweenCore(Ease::Linear) {}

void SequenceTween::Append(std::unique_ptr<TweenCore> tween) {
    // The duration is the end of the timeline so far, even if that end comes from an interval or a
    // callback.
    Place(settings.duration, std::move(tween));
}

void SequenceTween::Join(std::unique_ptr<TweenCore> tween) {
    Place(_lastPlaced, std::move(tween));
}

void SequenceTween::Insert(double at, std::unique_ptr<TweenCore> tween) {
    Place(std::max(at, 0.0), std::move(tween));
}

void SequenceTween::Place(double at, std::unique_ptr<TweenCore> tween) {
    // Inside a timeline a tween cannot loop forever: the timeline would never end.
    if (tween->settings.loops < 0) {
        tween->settings.loops = 1;
    }
    // Only ever lengthens: a span of 1 inserted at 0.5 leaves a timeline of 3 at 3.
    Extend(at + tween->Span());
    if (tween->WatchesLinks()) {
        // Passes the need to watch links up to the sequence, whose AnyLinkExpired asks each item.
        WatchLinks();
    }
    _lastPlaced = at;
    _items.push_back({at, std::move(tween)});
}

void SequenceTween::AppendInterval(double interval) {
    // Set before the extension, so a Join after the interval starts where the interval begins: at
    // 2, not 3, for an interval of 1 after 2 seconds.
    _lastPlaced = settings.duration;
    Extend(settings.duration + std::max(interval, 0.0));
}

void SequenceTween::PrependInterval(double interval) {
    interval = std::max(interval, 0.0);
    for (auto& item : _items) {
        item.start += interval;
    }
    for (auto& callback : _callbacks) {
        callback.at += interval;
    }
    // Shifted with the items, so a later Join still meets the item added last.
    _lastPlaced += interval;
    settings.duration += static_cast<float>(interval);
}

void SequenceTween::AppendCallback(std::function<void()> callback) {
    InsertCallback(settings.duration, std::move(callback));
}

void SequenceTween::InsertCallback(double at, std::function<void()> callback) {
    at = std::max(at, 0.0);
    _lastPlaced = at;
    Extend(at);
    _callbacks.push_back({at, std::move(callback)});
}

void SequenceTween::Extend(double end) {
    settings.duration = std::max(settings.duration, static_cast<float>(end));
}

bool SequenceTween::AnyLinkExpired() const {
    return TweenCore::AnyLinkExpired() ||
           std::any_of(_items.begin(), _items.end(),
                       [](const Item& item) { return item.tween->LinkExpired(); });
}

void SequenceTween::Render(float easedProgress) {
    double duration = std::max(settings.duration, 0.0f);
    // A Back ease can leave 0..1: progress 1.1 over 2 seconds gives 2.2, which is held at 2.
    PlayTo(std::clamp(easedProgress * duration, 0.0, duration));
}

void SequenceTween::RestartLoop() {
    // Back to the start in reverse order, so that of two tweens on one value
    // the earlier one's start value is what remains.
    for (auto item = _items.rbegin(); item != _items.rend(); ++item) {
        if (item->tween->IsStarted()) {
            item->tween->Goto(0.0);
        }
    }
    // Below zero so that a callback at time 0 counts as passed again; a playhead of 0 would skip
    // it.
    _playhead = -1.0;
}

void SequenceTween::PlayTo(double time) {
    // Items and callbacks can run code that kills or moves this sequence. Each step is followed by
    // a check, and a dead sequence or a changed serial ends the pass.
    const uint64_t serial = Serial();
    const double previous = _playhead;
    _playhead = time;
    auto interrupted = [&] { return !IsAlive() || Serial() != serial; };
    auto play = [&](Item& item) {
        double local = time - item.start;
        // An item that has not started is left alone before its start time and on any backward
        // move. A long forward step still plays it: with start 2 and span 1, a jump to 5 clamps
        // local time 3 to 1.
        if (!item.tween->IsStarted() && (local < 0.0 || time < previous)) {
            return;
        }
        item.tween->Goto(std::clamp(local, 0.0, item.tween->Span()));
    };

    // Forward goes in the order added, not by start time, so of two tweens on one value the later
    // addition wins; backward reverses that.
    if (time >= previous) {
        for (auto& item : _items) {
            play(item);
            if (interrupted()) {
                return;
            }
        }
    } else {
        for (auto item = _items.rbegin(); item != _items.rend(); ++item) {
            play(*item);
            if (interrupted()) {
                return;
            }
        }
    }
    // Callbacks fire when the playhead passes them, in either direction.
    for (size_t i = 0; i < _callbacks.size(); ++i) {
        double at = _callbacks[i].at;
        // The end left behind is excluded and the end reached is included, so stopping exactly on
        // a callback fires it once: 1 to 2 fires one at 2, and 2 to 3 does not repeat it.
        bool passed =
            time >= previous ? (previous < at && at <= time) : (time <= at && at < previous);
        if (passed && _callbacks[i].action) {
            _callbacks[i].action();
            if (interrupted()) {
                return;
            }
        }
    }
}

}  // namespace Engine
