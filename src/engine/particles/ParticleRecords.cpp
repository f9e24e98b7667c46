// The field lists of the records that a particle system's editor data holds.
#include "engine/assets/FieldCodec.h"
#include "engine/particles/FloatRange.h"
#include "engine/particles/ParticleBurst.h"
#include "engine/particles/ParticleShape.h"

namespace Engine {

FieldList<FloatRange> FloatRange::Fields() {
    return FieldList<FloatRange>().Add("min", &FloatRange::min).Add("max", &FloatRange::max);
}

FieldList<ParticleBurst> ParticleBurst::Fields() {
    return FieldList<ParticleBurst>()
        .Add("time", &ParticleBurst::time)
        .Add("count", &ParticleBurst::count);
}

FieldList<ParticleShape> ParticleShape::Fields() {
    return FieldList<ParticleShape>()
        .Add("type", &ParticleShape::type)
        .Add("radius", &ParticleShape::radius)
        .Add("angle", &ParticleShape::angle);
}

}  // namespace Engine
