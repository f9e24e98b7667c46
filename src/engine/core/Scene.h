#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace Engine {

class Component;
class Transform;

// Owns every game object. Destroy takes effect at the end of the frame; objects
// marked persistent survive UnloadNonPersistent (a scene change).
class Scene {
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene of the running Runtime; TryCurrent() is nullptr when none runs.
    static Scene& Current();
    static Scene* TryCurrent();

    // What the engine keeps per scene (its enabled lists, its render settings): one T,
    // made on first use, gone with the scene.
    template <class T>
    T& State() {
        const size_t slot = StateSlot<T>();
        if (slot >= _states.size()) {
            _states.resize(slot + 1);
        }
        if (!_states[slot]) {
            _states[slot] = std::make_shared<T>();
        }
        return *static_cast<T*>(_states[slot].get());
    }
    // nullptr until State<T>() has made it.
    template <class T>
    const T* FindState() const {
        const size_t slot = StateSlot<T>();
        return slot < _states.size() ? static_cast<const T*>(_states[slot].get()) : nullptr;
    }

    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // A screen element: its transform is a RectTransform.
    GameObject& CreateUiObject(std::string name, Transform* parent = nullptr);

    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Keeps the object (moved to the root) across UnloadNonPersistent.
    void MarkPersistent(GameObject& object);
    // Destroys, at once, every root object that is not persistent.
    void UnloadNonPersistent();

    // The first component of type T on an object that is active in the hierarchy (or on
    // any object, when asked).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& object : _objects) {
            if ((includeInactive || object->ActiveInHierarchy()) && !object->IsDestroyPending()) {
                if (T* found = object->GetComponent<T>()) {
                    return found;
                }
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> result;
        for (const auto& object : _objects) {
            if (object->ActiveInHierarchy() && !object->IsDestroyPending()) {
                for (T* found : object->GetComponents<T>()) {
                    result.push_back(found);
                }
            }
        }
        return result;
    }

    // The first active object with that name.
    GameObject* Find(std::string_view name) const;
    size_t ObjectCount() const { return _objects.size(); }

    // Frame passes, called by the Runtime in its documented order.
    void RunFirstFrames();
    void RunUpdate();
    void RunFixedUpdate();
    void RunLateUpdate();
    void BroadcastPause(bool paused);
    void BroadcastFocus(bool hasFocus);
    void BroadcastQuit();
    void FlushDestroys();

private:
    static size_t NextStateSlot();
    template <class T>
    static size_t StateSlot() {
        static const size_t slot = NextStateSlot();
        return slot;
    }

    GameObject& Create(std::string name, Transform* parent, bool isScreenElement);
    template <class F>
    void ForEachLiveComponent(F&& visit);
    void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const;
    void DestroyNow(std::vector<GameObject*> roots);

    // Before the objects: their disable hooks, when the scene goes, still reach it.
    std::vector<std::shared_ptr<void>> _states;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _pendingObjects;
    std::vector<Component*> _pendingComponents;
};

}  // namespace Engine
