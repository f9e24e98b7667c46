#pragma once

#include <cstdint>
#include <functional>

namespace Engine {
class Transform;
}

namespace BrixelNavigation {

// The scale-in and scale-out of popups and overlays. Only the latest animation
// of a view reports its end: a view closed while it still scales in must not
// report itself opened afterwards. The tweens themselves run to their end.
class ScaleAnimation {
public:
    static constexpr float OpenDuration = 0.3f;
    static constexpr float CloseDuration = 0.2f;
    static constexpr float HiddenScale = 0.3f;

    // From 0.3 to 1 over 0.3 s, OutBack.
    void In(Engine::Transform& transform, std::function<void()> onComplete);
    // To 0.3 over 0.2 s, InBack.
    void Out(Engine::Transform& transform, std::function<void()> onComplete);
    // A pending end no longer reports (the view closed without animation).
    void Forget() { ++_serial; }

private:
    std::function<void()> Guarded(std::function<void()> onComplete);

    uint64_t _serial = 0;
};

}  // namespace BrixelNavigation
