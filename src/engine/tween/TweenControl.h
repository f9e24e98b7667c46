#pragma once

#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TimeBase.h"
#include "engine/tween/TweenCore.h"

namespace Engine {

class Object;

// What a tween handle and a sequence handle share. A handle is an id: it
// reads as inactive once the tween has ended or been killed, and every call
// on an inactive handle does nothing. Setters chain:
//   Tween::To(...).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete(...);
template <class Self>
class TweenControl {
public:
    TweenControl() = default;
    explicit TweenControl(TweenId id) : _id(id) {}

    TweenId Id() const { return _id; }
    bool IsActive() const;
    // Active and neither paused nor complete (waiting out its delay counts).
    bool IsPlaying() const;
    // Seconds of one loop (a sequence's timeline so far); 0 when inactive.
    float Duration() const;

    Self& SetEase(Ease ease);
    Self& SetDelay(float seconds);
    // -1 (or any negative count) loops forever; 0 plays once.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    Self& SetSnapping(bool snapping = true);
    Self& SetRelative(bool relative = true);
    Self& SetTimeBase(TimeBase timeBase);
    Self& SetTarget(const void* target);
    // Ends the tween quietly once `object` is destroyed.
    Self& SetLink(const Object& object);

    Self& OnStart(std::function<void()> callback);
    Self& OnUpdate(std::function<void()> callback);
    Self& OnStepComplete(std::function<void()> callback);
    Self& OnComplete(std::function<void()> callback);
    Self& OnKill(std::function<void()> callback);

    // With complete, jumps to the end value and calls OnComplete first.
    void Kill(bool complete = false);
    void Complete();
    void Pause();
    void Play();

protected:
    // The live root tween, or nullptr.
    TweenCore* Core() const;

private:
    Self& Me() { return static_cast<Self&>(*this); }

    TweenId _id = 0;
};

}  // namespace Engine
