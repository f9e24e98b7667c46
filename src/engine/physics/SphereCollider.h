/*
 * Declares a collider whose only setting beyond the base class's is a radius, handed on through
 * the Shape override.
 */
#pragma once

#include "engine/assets/FieldList.h"
#include "engine/physics/Collider.h"

namespace Engine {

// A ball collider.
class SphereCollider : public Collider {
public:
    static FieldList<SphereCollider> Fields();

    float Radius() const { return _radius; }
    void SetRadius(float radius);

    ColliderShape Shape() const override;

protected:
    void OnWake() override;

private:
    float _radius = 0.5f;
};

}  // namespace Engine
