#pragma once

#include "engine/core/Object.h"

namespace Engine {

class GameObject;
class Transform;

// A behaviour attached to a game object. The scene calls the hooks in one
// documented order (see Runtime): wake and enable when created or activated,
// first frame before the first update, destroy at the end of the frame.
class Component : public Object {
public:
    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

protected:
    virtual void OnWake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Scene;

    // Brings the hooks in line with the object's activity and the enabled flag.
    void SyncLifecycle();
    void RunFirstFrameIfNeeded();
    void RunDestroy();

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _woken = false;
    bool _enableHookActive = false;
    bool _started = false;
    bool _destroyPending = false;
    bool _destroyed = false;
};

}  // namespace Engine
