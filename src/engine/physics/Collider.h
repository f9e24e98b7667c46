#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/assets/FieldList.h"
#include "engine/core/Component.h"
#include "engine/physics/ColliderShape.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;

// A shape that takes part in collisions while it is enabled (and its object
// active). It moves with the Rigidbody on its own object; on an object without
// one it is static and follows its transform (an arena floor, a fighter's
// standing collider). The colliders of one object act as one compound shape,
// sized by the object's scale when the body is built.
class Collider : public Component {
public:
    ~Collider() override;

    static FieldList<Collider> Fields();

    // Offset of the shape's centre in the object's frame.
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);

    // The Rigidbody on this collider's object, or empty for a static collider.
    Rigidbody* AttachedRigidbody() const;

    virtual ColliderShape Shape() const = 0;

protected:
    // Values read from a file are checked here; a value out of range goes back
    // to its default with one error line.
    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;

    // A dimension changed: the body is rebuilt before the next step.
    void ShapeChanged();

private:
    friend class Physics;
    friend class PhysicsWorld;

    glm::vec3 _center{0.0f};
    std::shared_ptr<PhysicsWorld> _world;
    bool _attached = false;
};

}  // namespace Engine
