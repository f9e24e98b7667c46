#pragma once

namespace Engine {

// Runs every live tween; the frame loop updates it once per frame.
class TweenManager {
public:
    void Update(float gameDelta, float realDelta);
};

}  // namespace Engine
