#pragma once

#include "engine/assets/FieldList.h"
#include "engine/camera/CameraBlend.h"
#include "engine/camera/CameraPose.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Engine {

class VirtualCamera;

// Sits on the main camera and, each late update, puts it where the live
// virtual camera asks. When the live camera changes it blends there from
// wherever the camera is at that moment (mid-blend too): to a camera that looks
// at a target, round that target (facing it, distance in step); to one without,
// position along a line and rotation along the shorter arc; the field of view
// along with them. The
// first live camera, with none before it, is taken at once. A CameraShake on
// the same object shakes the pose put on the camera; blends go between the
// unshaken poses.
class CameraBrain : public Component {
public:
    static FieldList<CameraBrain> Fields();

    const CameraBlend& DefaultBlend() const { return _defaultBlend; }
    void SetDefaultBlend(const CameraBlend& blend) { _defaultBlend = blend; }

    // The virtual camera followed now; empty when none is live.
    VirtualCamera* ActiveVirtualCamera() const { return _live.Get(); }
    bool IsBlending() const { return _blending; }
    // The share of the current blend done, 0..1 (1 when not blending).
    float BlendWeight() const;
    // The next change of live camera is taken at once, not blended (a scene
    // switching behind a cover).
    void CutToNextCamera() { _cutNext = true; }

protected:
    void OnLateUpdate() override;

private:
    void Apply(const CameraPose& pose);

    CameraBlend _defaultBlend;

    Handle<VirtualCamera> _live;
    bool _following = false;
    bool _blending = false;
    bool _cutNext = false;
    float _elapsed = 0.0f;
    CameraPose _from;
    // The pose last asked for, before any shake, once there is one.
    CameraPose _applied;
    bool _placed = false;
};

}  // namespace Engine
