#pragma once

#include "engine/assets/FieldList.h"

namespace Engine {

// A number of particles emitted at once, at a time of each cycle of the system.
struct ParticleBurst {
    float time = 0.0f;
    int count = 30;

    static FieldList<ParticleBurst> Fields();
};

}  // namespace Engine
