#pragma once

#include <functional>

#include "engine/tween/TweenControl.h"

namespace Engine {

// A sequence under construction or playing (see TweenControl for the shared
// controls). Only tweens that have not started can be added, and only before
// the sequence starts; a tween added to a sequence belongs to it and its own
// handle reads as inactive from then on. Bad additions are logged as errors
// and ignored.
class SequenceHandle : public TweenControl<SequenceHandle> {
public:
    using TweenControl::TweenControl;

    template <class T>
    SequenceHandle& Append(const TweenControl<T>& tween) {
        return Add(Placement::Append, 0.0f, tween.Id());
    }
    // At the same time as the item added last.
    template <class T>
    SequenceHandle& Join(const TweenControl<T>& tween) {
        return Add(Placement::Join, 0.0f, tween.Id());
    }
    template <class T>
    SequenceHandle& Insert(float at, const TweenControl<T>& tween) {
        return Add(Placement::Insert, at, tween.Id());
    }
    SequenceHandle& AppendInterval(float seconds);
    SequenceHandle& PrependInterval(float seconds);
    SequenceHandle& AppendCallback(std::function<void()> callback);
    SequenceHandle& InsertCallback(float at, std::function<void()> callback);

private:
    enum class Placement { Append, Join, Insert };

    SequenceHandle& Add(Placement placement, float at, TweenId tween);
};

}  // namespace Engine
