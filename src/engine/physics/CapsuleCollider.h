#pragma once

#include "engine/assets/EnumNames.h"
#include "engine/assets/FieldList.h"
#include "engine/physics/Collider.h"

namespace Engine {

// A capsule along one axis of its object. `_height` is the straight part
// between the two caps' centres (caps excluded), so the capsule's full length
// is height + 2 * radius.
class CapsuleCollider : public Collider {
public:
    static FieldList<CapsuleCollider> Fields();

    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    CapsuleAxis Axis() const { return _axis; }
    void SetAxis(CapsuleAxis axis);

    ColliderShape Shape() const override;

protected:
    void OnWake() override;

private:
    float _radius = 0.5f;
    float _height = 1.0f;
    CapsuleAxis _axis = CapsuleAxis::Y;
};

template <>
struct EnumNames<CapsuleAxis> {
    static constexpr EnumName<CapsuleAxis> Names[] = {
        {CapsuleAxis::X, "X"}, {CapsuleAxis::Y, "Y"}, {CapsuleAxis::Z, "Z"}};
};

}  // namespace Engine
