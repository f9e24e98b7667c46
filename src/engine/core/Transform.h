#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/LayoutChanges.h"

namespace Engine {

// Position, rotation and scale of a game object relative to its parent, and the
// ordered list of its children (sibling order matters: "first child").
class Transform : public Component {
public:
    ~Transform() override;

    const glm::vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& position) {
        _localPosition = position;
        Moved();
    }
    const glm::quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& rotation) {
        _localRotation = rotation;
        Moved();
    }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& scale) {
        _localScale = scale;
        Moved();
        LayoutChanges::Note();  // a screen element's scale sizes its rectangle
    }
    // Euler angles in degrees (X, then Y, then Z), as designers write rotations.
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    glm::vec3 LossyScale() const;

    glm::mat4 LocalMatrix() const;
    // Worked out once after a change to this transform or one above it, then kept.
    glm::mat4 LocalToWorldMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 Forward() const;
    glm::vec3 Up() const;
    glm::vec3 Right() const;

    Transform* Parent() const { return _parent; }
    // Keeps the world position, rotation and scale unless told otherwise.
    void SetParent(Transform* parent, bool keepWorld = true);
    size_t ChildCount() const { return _children.size(); }
    Transform* GetChild(size_t index) const { return _children.at(index); }
    const std::vector<Transform*>& Children() const { return _children; }
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;
    // The first transform below this one (depth first, in sibling order) whose
    // object has that name; null when none has.
    Transform* FindDescendant(std::string_view name) const;

private:
    friend class Scene;

    void Detach();
    // The kept world matrix of this transform and of everything below it is stale.
    // A stale transform has only stale ones below it (a world matrix is worked out
    // from its parent's), so marking stops at the first one already stale.
    void Moved() {
        if (!_worldStale) {
            MarkWorldStale();
        }
    }
    void MarkWorldStale();

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable bool _worldStale = true;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    mutable glm::mat4 _world{1.0f};
};

}  // namespace Engine
