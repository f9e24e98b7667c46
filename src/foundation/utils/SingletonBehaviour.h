#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/log/Log.h"
#include "foundation/utils/TypeName.h"

namespace BrixelUtils {

// Base of a scene component of which exactly one should exist. Instance finds
// it on demand; OnAwake runs exactly once for the live instance, at its own
// wake or earlier, when some code first reads Instance. A second one destroys
// its own object when it wakes.
template <class T>
class SingletonBehaviour : public Engine::Component {
public:
    static T* Instance() {
        static const bool registered =
            Engine::StaticState::RegisterReset([] { _instance.Reset(); });
        (void)registered;
        if (!_instance) {
            T* found = Engine::Scene::Current().FindObjectOfType<T>();
            _instance = found;
            if (found) {
                static_cast<SingletonBehaviour*>(found)->OnAwake();
            } else {
                Engine::Log::Error("An instance of " + FullTypeName<T>() +
                                   " is needed in the scene, but there is none.");
            }
        }
        return _instance.Get();
    }

protected:
    virtual void OnAwake() = 0;

    void OnWake() override {
        Instance();
        if (Instance() != static_cast<Engine::Component*>(this)) {
            Engine::Scene::Current().Destroy(GetGameObject());
        }
    }

private:
    static inline Engine::Handle<T> _instance;
};

}  // namespace BrixelUtils
