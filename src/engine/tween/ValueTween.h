#pragma once

#include <functional>
#include <optional>

#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenValue.h"

namespace Engine {

// A tween of one value read through a getter and written through a setter.
// Ints move through real numbers and are rounded; rotations turn along the
// shorter arc.
template <TweenValue T>
class ValueTween final : public TweenCore {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Getter getter, Setter setter, T endValue, float duration);

    // Plays from `start` (or, without one, from the end value) to the end
    // value (or to the current value); the start is written at once.
    void SetFrom(std::optional<T> start);
    void PlayFromEndValue() override { SetFrom(std::nullopt); }

private:
    void Startup() override;
    void Render(float easedProgress) override;

    // The setter and the two ends are read every frame, the getter once.
    Setter _setter;
    T _start{};
    T _end;
    bool _valuesReady = false;
    Getter _getter;
};

}  // namespace Engine
