#pragma once

#include <glm/vec3.hpp>

#include "engine/assets/FieldList.h"
#include "engine/physics/Collider.h"

namespace Engine {

// A box collider; `_size` is the full edge lengths in the object's frame.
class BoxCollider : public Collider {
public:
    static FieldList<BoxCollider> Fields();

    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size);

    ColliderShape Shape() const override;

protected:
    void OnWake() override;

private:
    glm::vec3 _size{1.0f};
};

}  // namespace Engine
