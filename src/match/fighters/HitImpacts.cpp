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

const HitImpacts::Impact& HitImpacts::For(float blowDamage, bool finishingBlow) const {
    if (finishingBlow) {
        return finishing;
    }
    return blowDamage >= mediumDamage ? medium : light;
}

}  // namespace Game::Scripts::Behaviours
