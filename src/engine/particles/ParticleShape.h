#pragma once

#include "engine/assets/EnumNames.h"
#include "engine/assets/FieldList.h"

namespace Engine {

enum class ParticleShapeType { Point, Sphere, Cone };

template <>
struct EnumNames<ParticleShapeType> {
    static constexpr EnumName<ParticleShapeType> Names[] = {{ParticleShapeType::Point, "Point"},
                                                            {ParticleShapeType::Sphere, "Sphere"},
                                                            {ParticleShapeType::Cone, "Cone"}};
};

// Where new particles start and which way they fly, in the system's own space:
// a point flies along +Z; a sphere starts anywhere in its volume and flies
// outwards; a cone starts on a disc of `radius` across +Z and flies along +Z
// spread up to `angle` degrees, the most at the rim.
struct ParticleShape {
    ParticleShapeType type = ParticleShapeType::Cone;
    float radius = 1.0f;
    float angle = 25.0f;

    static FieldList<ParticleShape> Fields();
};

}  // namespace Engine
