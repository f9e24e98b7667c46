/*
 * Keeps an object's component list and its cached activity flag, and passes changes of activity
 * down the tree. SetActive works in two passes, first the flags of the whole subtree and then the
 * hooks, so a hook that reads activity below it sees the new state.
 */
#include "engine/core/GameObject.h"

#include "engine/core/LayoutChanges.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

namespace Engine {

GameObject::GameObject(Scene& scene, std::string name, bool isScreenElement)
    : _scene(&scene), _name(std::move(name)) {
    if (isScreenElement) {
        Attach(std::make_unique<RectTransform>());
    } else {
        Attach(std::make_unique<Transform>());
    }
}

GameObject::~GameObject() {
    // The transform goes last: other components may still read it while they go.
    while (!_components.empty()) {
        _components.pop_back();
    }
}

Transform& GameObject::GetTransform() const {
    // The constructor attaches the transform before anything else, so the front element exists and
    // the cast holds.
    return static_cast<Transform&>(*_components.front());
}

RectTransform* GameObject::GetRectTransform() const {
    return dynamic_cast<RectTransform*>(_components.front().get());
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = GetTransform().Parent();
    // Reads the parent's cached flag, so a parent has to be refreshed before its children.
    _activeInHierarchy =
        _activeSelf && (parent == nullptr || parent->GetGameObject()._activeInHierarchy);
    for (Transform* child : GetTransform().Children()) {
        child->GetGameObject().RefreshActiveInHierarchy();
    }
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    RefreshActiveInHierarchy();
    SyncHierarchy();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->_gameObject = this;
    Component* raw = component.get();
    _components.push_back(std::move(component));
    LayoutChanges::Note();  // pointer searches look for an element's graphic and canvas
    raw->SyncLifecycle();
}

void GameObject::SyncHierarchy() {
    // Hooks may add components or children; walk by index over what exists now.
    size_t count = _components.size();
    // Components added by a hook lie past `count` and were already synced by Attach.
    for (size_t i = 0; i < count; ++i) {
        _components[i]->SyncLifecycle();
    }
    // A copy, so hooks that change the child list do not invalidate this loop's iterators.
    std::vector<Transform*> children = GetTransform().Children();
    for (Transform* child : children) {
        child->GetGameObject().SyncHierarchy();
    }
}

}  // namespace Engine
