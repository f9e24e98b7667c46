/*
 * Draws the value when asked and hands it over in a delayed call, so SetMaxAndMin must come first.
 */
#include "match/behaviours/RandomTapTiming.h"

#include <utility>

#include "engine/random/Random.h"
#include "foundation/coroutine/CoroutineController.h"

namespace Game::Scripts::Behaviours {

void RandomTapTiming::SetMaxAndMin(int min, int max) {
    _min = min;
    _max = max;
}

void RandomTapTiming::ExecuteTapTiming(Callback onTapTimingCallback) {
    const int value = Engine::Random::Range(_min, _max);
    // The lambda holds its own value and callback, so it needs nothing from this object later.
    BrixelCoroutine::CoroutineController::DoAfterGivenTime(
        DeliveryDelayInSeconds, [value, callback = std::move(onTapTimingCallback)] {
            if (callback) {
                callback(value);
            }
        });
}

}  // namespace Game::Scripts::Behaviours
