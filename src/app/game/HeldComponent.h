#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

namespace BrixelFight {

// The one component of type T in a scene, held from frame to frame while it is shown or
// hidden: the scene is searched again only once the one held is gone, not every frame.
// Reads empty while the one held is hidden.
template <class T>
class HeldComponent {
public:
    T* Find(const Engine::Scene& scene) {
        T* held = _held.Get();
        if (held == nullptr || held->GetGameObject().IsDestroyPending()) {
            held = scene.template FindObjectOfType<T>(true);
            _held = held;
        }
        return held != nullptr && held->GetGameObject().ActiveInHierarchy() ? held : nullptr;
    }

private:
    Engine::Handle<T> _held;
};

}  // namespace BrixelFight
