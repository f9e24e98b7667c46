/*
 * Sorts a blow into a weight and looks up the hit-stop and camera shake for it; the field lists
 * name the values that can be tuned.
 */
#include "match/fighters/HitImpacts.h"

#include "engine/assets/FieldCodec.h"

namespace Game::Scripts::Behaviours {

Engine::FieldList<HitImpacts::Impact> HitImpacts::Impact::Fields() {
    return Engine::FieldList<Impact>()
        .Add("frames", &Impact::frames)
        .Add("trauma", &Impact::trauma);
}

Engine::FieldList<HitImpacts> HitImpacts::Fields() {
    return Engine::FieldList<HitImpacts>()
        .Add("mediumDamage", &HitImpacts::mediumDamage)
        .Add("light", &HitImpacts::light)
        .Add("medium", &HitImpacts::medium)
        .Add("finishing", &HitImpacts::finishing)
        .Add("knockoutPush", &HitImpacts::knockoutPush);
}

HitImpacts::Weight HitImpacts::WeightOf(float blowDamage, bool finishingBlow) const {
    // Finishing wins over damage: with mediumDamage at 15, a finishing blow of 5 is Finishing,
    // while otherwise 15 is Medium and 14.9 Light.
    if (finishingBlow) {
        return Weight::Finishing;
    }
    return blowDamage >= mediumDamage ? Weight::Medium : Weight::Light;
}

const HitImpacts::Impact& HitImpacts::For(Weight weight) const {
    switch (weight) {
        case Weight::Light:
            return light;
        case Weight::Medium:
            return medium;
        // Leaves the switch for the return below, which also serves any value outside the enum.
        case Weight::Finishing:
            break;
    }
    return finishing;
}

}  // namespace Game::Scripts::Behaviours
