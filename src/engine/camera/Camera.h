#pragma once

#include "engine/assets/FieldList.h"
#include "engine/core/Component.h"

namespace Engine {

class Scene;

// The camera the scene is drawn through, from its object's pose. A camera
// brain on the same object moves it to the live virtual camera.
class Camera : public Component {
public:
    static FieldList<Camera> Fields();

    // A scene's first enabled camera (in the order they were enabled); empty when none
    // is. Main() is the current scene's.
    static Camera* Main(const Scene& scene);
    static Camera* Main();

    // Vertical, in degrees.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClipPlane() const { return _nearClipPlane; }
    void SetNearClipPlane(float distance) { _nearClipPlane = distance; }
    float FarClipPlane() const { return _farClipPlane; }
    void SetFarClipPlane(float distance) { _farClipPlane = distance; }

    // The angle of the camera's heading about the world's up axis, in degrees
    // 0..360: 0 looks along +Z, 90 along +X.
    float Yaw() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _fieldOfView = 60.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
};

}  // namespace Engine
