/*
 * Turns changes of activity and of the enabled flag into hook calls, with flags recording which
 * hooks have run. SyncLifecycle compares the wanted state with _enableHookActive, so repeated
 * calls without a change do nothing, and RunDestroy closes an open enable with OnDisable before
 * OnDestroy.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayoutChanges.h"

namespace Engine {

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    SyncLifecycle();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyed && _gameObject->ActiveInHierarchy();
}

void Component::SyncLifecycle() {
    if (_destroyed) {
        return;
    }
    bool active = _gameObject->ActiveInHierarchy();
    if (active && !_woken) {
        // Set before the hook, so that a SyncLifecycle call made from within OnWake does not wake
        // it twice.
        _woken = true;
        OnWake();
    }
    // _enabled is read after OnWake, so a component that disables itself there gets no OnEnable.
    bool shouldBeEnabled = active && _enabled && _woken && !_destroyed;
    if (shouldBeEnabled && !_enableHookActive) {
        _enableHookActive = true;
        OnEnable();
    } else if (!shouldBeEnabled && _enableHookActive) {
        _enableHookActive = false;
        OnDisable();
    }
}

void Component::RunFirstFrameIfNeeded() {
    if (!_started && IsActiveAndEnabled()) {
        _started = true;
        OnFirstFrame();
    }
}

void Component::RunDestroy() {
    if (_destroyed) {
        return;
    }
    if (_enableHookActive) {
        _enableHookActive = false;
        OnDisable();
    }
    _destroyed = true;
    LayoutChanges::Note();  // GetComponent no longer finds it
    // Only a component that woke gets its destroy hook, as with any object
    // that never became active.
    if (_woken) {
        OnDestroy();
    }
}

}  // namespace Engine
