/*
 * Keeps the tree of transforms and converts between local and world space. Only local values are
 * stored: world position, rotation and scale are derived through the parents, and the world matrix
 * is cached until Moved marks it stale. SetParent and Detach keep the parent pointer and the
 * parent's child list in step. Layout changes are noted apart from staleness, because a new
 * sibling order moves no matrix.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/core/GameObject.h"

namespace Engine {

// Children are not owned: they become roots and keep their local values.
Transform::~Transform() {
    Detach();
    LayoutChanges::Note();
    for (Transform* child : _children) {
        child->_parent = nullptr;
        child->Moved();
    }
}

glm::vec3 Transform::LocalEulerAngles() const {
    // Derived from the quaternion, so the angles may differ from those set while describing the
    // same rotation.
    return glm::degrees(glm::eulerAngles(_localRotation));
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    _localRotation = glm::quat(glm::radians(degrees));
    Moved();
}

glm::vec3 Transform::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const glm::vec3& position) {
    // The world point is taken back through the parent: under an unrotated parent at x 10 with
    // scale 2, world x 14 is stored as 2.
    _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
    Moved();
}

glm::quat Transform::Rotation() const {
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(const glm::quat& rotation) {
    _localRotation = _parent ? glm::inverse(_parent->Rotation()) * rotation : rotation;
    Moved();
}

glm::vec3 Transform::LossyScale() const {
    // Multiplied axis by axis without regard to rotation, so below a rotated, unevenly scaled
    // parent it only approximates the matrix.
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), _localPosition);
    m *= glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    if (_worldStale) {
        // Asking the parent first refreshes the chain above, which keeps the rule that a fresh
        // transform has no stale one above it.
        _world = _parent ? _parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
        _worldStale = false;
    }
    return _world;
}

void Transform::MarkWorldStale() {
    _worldStale = true;
    for (Transform* child : _children) {
        child->Moved();
    }
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(world, 1.0f));
}

// Y is up and Z is forward.
glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
}
glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    // A parent taken from below this transform would close a loop, and the walks up the parents
    // would never end.
    if (parent == _parent || parent == this || (parent && parent->IsChildOf(*this))) {
        return;
    }
    glm::vec3 position = Position();
    glm::quat rotation = Rotation();
    glm::vec3 scale = LossyScale();
    bool wasActive = GetGameObject().ActiveInHierarchy();

    Detach();
    _parent = parent;
    if (_parent) {
        _parent->_children.push_back(this);
    }
    if (keepWorld) {
        SetPosition(position);
        SetRotation(rotation);
        glm::vec3 parentScale = _parent ? _parent->LossyScale() : glm::vec3(1.0f);
        // A world scale of 2 under a parent of scale 4 becomes a local 0.5.
        _localScale = scale / parentScale;
    }
    // Needed without keepWorld too: Detach marks nothing when the transform was a root.
    Moved();
    LayoutChanges::Note();
    GetGameObject().RefreshActiveInHierarchy();
    if (wasActive != GetGameObject().ActiveInHierarchy()) {
        GetGameObject().SyncHierarchy();
    }
}

size_t Transform::SiblingIndex() const {
    if (!_parent) {
        return 0;
    }
    auto& siblings = _parent->_children;
    return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) -
                               siblings.begin());
}

void Transform::SetSiblingIndex(size_t index) {
    if (!_parent) {
        return;
    }
    auto& siblings = _parent->_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the erase: with 3 children, index 3 becomes 2, the last place.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
    LayoutChanges::Note();
}

void Transform::SetAsLastSibling() {
    if (_parent) {
        SetSiblingIndex(_parent->_children.size());
    }
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform itself, so a transform counts as its own child.
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

Transform* Transform::FindDescendant(std::string_view name) const {
    for (Transform* child : _children) {
        if (child->GetGameObject().Name() == name) {
            return child;
        }
        if (Transform* found = child->FindDescendant(name)) {
            return found;
        }
    }
    return nullptr;
}

void Transform::Detach() {
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        _parent = nullptr;
        Moved();
        LayoutChanges::Note();
    }
}

}  // namespace Engine
