#pragma once

#include "match/behaviours/ITapTiming.h"

namespace Game::Scripts::Behaviours {

// The bot's damage: drawn at random, delivered after a short pause.
class RandomTapTiming final : public ITapTiming {
public:
    static constexpr float DeliveryDelayInSeconds = 0.5f;

    void SetMaxAndMin(int min, int max) override;
    // Uniform in [min, max), max excluded; min when both are equal.
    void ExecuteTapTiming(Callback onTapTimingCallback) override;

private:
    int _min = 0;
    int _max = 0;
};

}  // namespace Game::Scripts::Behaviours
