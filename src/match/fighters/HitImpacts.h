#pragma once

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Behaviours {

// How hard the blows of a move land, by weight: the frames both fighters'
// animations stand still (a hit-stop) and the trauma the camera's shake gets.
// A move's damage is shared among its blows; a blow of at least
// `mediumDamage` is medium, a smaller one light, and the last blow of a move
// that empties the victim's health is the finishing one.
struct HitImpacts {
    // Longer holds than this would read as a stall, not a blow.
    static constexpr int MaxFrames = 30;

    struct Impact {
        int frames = 2;
        float trauma = 0.3f;

        static Engine::FieldList<Impact> Fields();
    };

    enum class Weight { Light, Medium, Finishing };

    float mediumDamage = 15.0f;
    Impact light{2, 0.3f};
    Impact medium{5, 0.45f};
    Impact finishing{9, 0.8f};
    // Metres per second the finishing blow adds to the victim's ragdoll along
    // the blow, so the body falls the way it was hit.
    float knockoutPush = 1.5f;

    Weight WeightOf(float blowDamage, bool finishingBlow) const;
    const Impact& For(Weight weight) const;

    static Engine::FieldList<HitImpacts> Fields();
};

}  // namespace Game::Scripts::Behaviours
