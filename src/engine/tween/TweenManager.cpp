#include "engine/tween/TweenManager.h"

namespace Engine {

void TweenManager::Update(float /*gameDelta*/, float /*realDelta*/) {}

}  // namespace Engine
