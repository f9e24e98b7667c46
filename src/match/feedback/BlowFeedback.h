#pragma once

#include "match/fighters/CharacterAnimator.h"

namespace Game::Scripts::Behaviours {

// What a blow sounds and feels like: a punch or a kick by its weight, and, while
// the "Vibration" stat is on, a short rumble for every blow the player takes and
// a long one for a knockout (whoever goes down).
class BlowFeedback {
public:
    struct RumbleShape {
        float strength;
        int milliseconds;
    };
    static constexpr RumbleShape HitTaken{0.45f, 90};
    static constexpr RumbleShape HeavyHitTaken{0.7f, 140};
    static constexpr RumbleShape Knockout{1.0f, 450};

    // Listens to every blow from now on (until the static-state reset).
    static void Attach();
    static void OnBlowLanded(const CharacterAnimator::Blow& blow);

private:
    static bool VibrationOn();
    static bool IsPlayers(const CharacterAnimator& fighter);
};

}  // namespace Game::Scripts::Behaviours
