#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

namespace BrixelFight {

// The one component of type T shown in a scene, held from frame to frame: the scene
// is searched again only once the one held is gone or hidden, not every frame.
template <class T>
class HeldComponent {
public:
    T* Find(const Engine::Scene& scene) {
        T* held = _held.Get();
        if (held == nullptr || !held->GetGameObject().ActiveInHierarchy() ||
            held->GetGameObject().IsDestroyPending()) {
            held = scene.template FindObjectOfType<T>();
            _held = held;
        }
        return held;
    }

private:
    Engine::Handle<T> _held;
};

}  // namespace BrixelFight
