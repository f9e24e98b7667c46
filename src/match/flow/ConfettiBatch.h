#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/particles/ParticleSystem.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Models {

// One burst of a confetti sequence: its particle systems, after its delay.
struct ConfettiBatch {
    static Engine::FieldList<ConfettiBatch> Fields();

    std::vector<Engine::Handle<Engine::ParticleSystem>> Confettis;
    float Delay = 0.0f;
};

}  // namespace Game::Scripts::Models
