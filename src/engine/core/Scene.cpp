/*
 * Creates game objects, runs the frame passes over their components and tears them down. The
 * scene's list owns the objects, while transforms link to each other by plain pointers, so links
 * are cut before anything is freed. Destroy only flags and queues; FlushDestroys empties the
 * queues and hands the objects to DestroyNow, which unloading and the destructor call directly.
 * The passes skip whatever is flagged.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/LayoutChanges.h"
#include "engine/core/Running.h"
#include "engine/core/Transform.h"

namespace Engine {

// Only roots are collected, because DestroyNow gathers what lies below them. In the destructor
// body the destroy hooks still find the lists and per-scene states alive.
Scene::~Scene() {
    std::vector<GameObject*> roots;
    for (const auto& object : _objects) {
        if (object->GetTransform().Parent() == nullptr) {
            roots.push_back(object.get());
        }
    }
    DestroyNow(roots);
}

Scene& Scene::Current() {
    return Running<Scene>::Require();
}

Scene* Scene::TryCurrent() {
    return Running<Scene>::Get();
}

// The counter is process-wide, so a type has the same slot number in every scene.
size_t Scene::NextStateSlot() {
    static size_t next = 0;
    return next++;
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    return Create(std::move(name), parent, false);
}

GameObject& Scene::CreateUiObject(std::string name, Transform* parent) {
    return Create(std::move(name), parent, true);
}

GameObject& Scene::Create(std::string name, Transform* parent, bool isScreenElement) {
    _objects.push_back(
        std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), isScreenElement)));
    GameObject& object = *_objects.back();
    if (parent) {
        // With false the local values stay as they are, so the new object is placed relative to
        // its parent.
        object.GetTransform().SetParent(parent, false);
    }
    return object;
}

void Scene::Destroy(GameObject& object) {
    if (!object._destroyPending) {
        object._destroyPending = true;
        _pendingObjects.push_back(&object);
    }
}

void Scene::Destroy(Component& component) {
    if (&component == &component.GetGameObject().GetTransform()) {
        Destroy(component.GetGameObject());
        return;
    }
    if (!component._destroyPending) {
        component._destroyPending = true;
        _pendingComponents.push_back(&component);
    }
}

void Scene::MarkPersistent(GameObject& object) {
    // UnloadNonPersistent tests the flag on roots alone; left under a parent that is unloaded, the
    // object would go with it.
    object.GetTransform().SetParent(nullptr);
    object._persistent = true;
}

void Scene::UnloadNonPersistent() {
    std::vector<GameObject*> roots;
    for (const auto& object : _objects) {
        if (object->GetTransform().Parent() == nullptr && !object->IsPersistent()) {
            roots.push_back(object.get());
        }
    }
    DestroyNow(roots);
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& object : _objects) {
        if (object->Name() == name && object->ActiveInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

template <class F>
void Scene::ForEachLiveComponent(F&& visit) {
    // Objects and components created during the pass wait for the next one.
    size_t objectCount = _objects.size();
    // Indexes rather than iterators, since a visit may create objects and make the vector
    // reallocate. With 3 objects at the start, a fourth created meanwhile is left out, as i stops
    // at 2.
    for (size_t i = 0; i < objectCount && i < _objects.size(); ++i) {
        GameObject* object = _objects[i].get();
        if (!object->ActiveInHierarchy() || object->IsDestroyPending()) {
            continue;
        }
        size_t componentCount = object->_components.size();
        for (size_t j = 0; j < componentCount && j < object->_components.size(); ++j) {
            Component* component = object->_components[j].get();
            // Tested right before the call, so a component that an earlier visit disabled or
            // queued for destruction is skipped in the same pass.
            if (component->IsActiveAndEnabled() && !component->_destroyPending) {
                visit(*component);
            }
        }
    }
}

void Scene::RunFirstFrames() {
    ForEachLiveComponent([](Component& c) { c.RunFirstFrameIfNeeded(); });
}

void Scene::RunUpdate() {
    ForEachLiveComponent([](Component& c) {
        // Components not yet started get no updates; the pause, focus and quit broadcasts make no
        // such test.
        if (c._started) {
            c.OnUpdate();
        }
    });
}

void Scene::RunFixedUpdate() {
    ForEachLiveComponent([](Component& c) {
        if (c._started) {
            c.OnFixedUpdate();
        }
    });
}

void Scene::RunLateUpdate() {
    ForEachLiveComponent([](Component& c) {
        if (c._started) {
            c.OnLateUpdate();
        }
    });
}

void Scene::BroadcastPause(bool paused) {
    ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::BroadcastFocus(bool hasFocus) {
    ForEachLiveComponent([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void Scene::BroadcastQuit() {
    ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

void Scene::FlushDestroys() {
    // Destroy hooks may destroy more; keep going until nothing is pending.
    while (!_pendingObjects.empty() || !_pendingComponents.empty()) {
        // Swapping the queue out lets hooks queue more components without disturbing the loop
        // below; the outer loop picks those up.
        std::vector<Component*> components;
        components.swap(_pendingComponents);
        std::unordered_set<Component*> doomed(components.begin(), components.end());
        for (Component* component : components) {
            component->RunDestroy();
        }
        for (const auto& object : _objects) {
            auto& list = object->_components;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const auto& c) { return doomed.count(c.get()) > 0; }),
                       list.end());
        }

        std::vector<GameObject*> objects;
        // Taken after the component hooks, so objects they queued go in this same round.
        objects.swap(_pendingObjects);
        DestroyNow(objects);
    }
}

void Scene::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const {
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children()) {
        CollectSubtree(child->GetGameObject(), out);
    }
}

// Runs the destroy hooks of the whole doomed set before freeing any of it, so a hook can still
// reach its parent and children.
void Scene::DestroyNow(std::vector<GameObject*> roots) {
    std::vector<GameObject*> doomed;
    for (GameObject* root : roots) {
        CollectSubtree(*root, doomed);
    }
    if (doomed.empty()) {
        return;
    }
    for (GameObject* object : doomed) {
        object->_destroyPending = true;
        for (auto& component : object->_components) {
            component->RunDestroy();
        }
    }
    // Unlink first, so that no transform reaches a deleted parent while going.
    for (GameObject* root : roots) {
        root->GetTransform().SetParent(nullptr, false);
    }
    std::unordered_set<GameObject*> doomedSet(doomed.begin(), doomed.end());
    // With the links cleared, the Transform destructors find no parent or child to touch, whatever
    // order the objects are deleted in.
    for (GameObject* object : doomed) {
        object->GetTransform()._children.clear();
        object->GetTransform()._parent = nullptr;
        object->GetTransform().Moved();
        LayoutChanges::Note();
    }
    auto pending = [&](GameObject* o) { return doomedSet.count(o) > 0; };
    // Hooks may have queued members of this set; if they stayed queued, FlushDestroys would later
    // use deleted objects.
    _pendingObjects.erase(std::remove_if(_pendingObjects.begin(), _pendingObjects.end(), pending),
                          _pendingObjects.end());
    std::erase_if(_pendingComponents,
                  [&](Component* c) { return doomedSet.count(&c->GetGameObject()) > 0; });
    // Ownership moves out and the emptied entries are erased first, so the destructors run when
    // the scene's list holds no null pointers.
    std::vector<std::unique_ptr<GameObject>> dying;
    for (auto& object : _objects) {
        if (doomedSet.count(object.get())) {
            dying.push_back(std::move(object));
        }
    }
    std::erase_if(_objects, [](const auto& o) { return o == nullptr; });
    dying.clear();
}

}  // namespace Engine
