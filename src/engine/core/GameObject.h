#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {

class RectTransform;
class Scene;
class Transform;

// A named node of the scene: an active flag, a transform (always its first
// component) and further components. The scene creates and owns every object.
class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Scene& GetScene() const { return *_scene; }

    Transform& GetTransform() const;
    // The rectangle of a screen element; empty for a 3D object.
    RectTransform* GetRectTransform() const;

    bool ActiveSelf() const { return _activeSelf; }
    // Kept up to date by SetActive and SetParent, so that reading it walks nothing.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    bool IsPersistent() const { return _persistent; }
    bool IsDestroyPending() const { return _destroyPending; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& component : _components) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->_destroyed) {
                return typed;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& component : _components) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->_destroyed) {
                result.push_back(typed);
            }
        }
        return result;
    }

    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    // Every one of this object and below, in the same order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Scene;
    friend class Transform;

    GameObject(Scene& scene, std::string name, bool isScreenElement);
    void Attach(std::unique_ptr<Component> component);
    // Works the active flag out anew for this object and everything below it.
    void RefreshActiveInHierarchy();
    // Re-runs the enable/disable hooks of this object and everything below it.
    void SyncHierarchy();

    Scene* _scene;
    std::string _name;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _persistent = false;
    bool _destroyPending = false;
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace Engine

#include "engine/core/Transform.h"

namespace Engine {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (Transform* child : GetTransform().Children()) {
        if (T* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !ActiveInHierarchy()) {
        return found;
    }
    found = GetComponents<T>();
    for (Transform* child : GetTransform().Children()) {
        std::vector<T*> below = child->GetGameObject().GetComponentsInChildren<T>(includeInactive);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

}  // namespace Engine
