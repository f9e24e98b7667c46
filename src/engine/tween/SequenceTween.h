#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace Engine {

// Tweens and callbacks placed on one timeline. Each tween keeps its own delay,
// loops and easing inside it; the sequence loops and eases as a whole. A tween
// starts (reads its start value) when the timeline first reaches it, so one
// appended after another starts where that one ended.
class SequenceTween final : public TweenCore {
public:
    SequenceTween();

    void Append(std::unique_ptr<TweenCore> tween);
    // At the same time as the item added last.
    void Join(std::unique_ptr<TweenCore> tween);
    void Insert(double at, std::unique_ptr<TweenCore> tween);
    void AppendInterval(double interval);
    void PrependInterval(double interval);
    void AppendCallback(std::function<void()> callback);
    void InsertCallback(double at, std::function<void()> callback);

private:
    struct Item {
        double start;
        std::unique_ptr<TweenCore> tween;
    };
    struct Callback {
        double at;
        std::function<void()> action;
    };

    bool AnyLinkExpired() const override;
    void Startup() override {}
    void Render(float easedProgress) override;
    void RestartLoop() override;
    void PlayTo(double time);
    void Place(double at, std::unique_ptr<TweenCore> tween);
    void Extend(double end);

    std::vector<Item> _items;
    std::vector<Callback> _callbacks;
    double _lastPlaced = 0.0;
    // Timeline position last shown; below zero before the first frame of a loop.
    double _playhead = -1.0;
};

}  // namespace Engine
