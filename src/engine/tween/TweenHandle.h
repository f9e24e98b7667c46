#pragma once

#include "engine/tween/TweenControl.h"
#include "engine/tween/TweenValue.h"

namespace Engine {

// A tween of one value (see TweenControl for the shared controls).
class TweenHandle : public TweenControl<TweenHandle> {
public:
    using TweenControl::TweenControl;

    // Plays from the given end value to the current value; the start is
    // written at once. Call after SetRelative when both are wanted.
    TweenHandle& From();
    // Plays from `start` to the end value; the start is written at once.
    // `start` must have the tween's value type (a rotation tween takes a
    // glm::quat); otherwise std::invalid_argument.
    template <TweenValue T>
    TweenHandle& From(const T& start);
};

}  // namespace Engine
