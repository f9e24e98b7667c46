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
// wherever the camera is at that moment (mid-blend too): position along a
// line, rotation along the shorter arc, field of view along with them. The
// first live camera, with none before it, is taken at once.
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

protected:
    void OnLateUpdate() override;

private:
    CameraPose CurrentPose() const;
    void Apply(const CameraPose& pose);

    CameraBlend _defaultBlend;

    Handle<VirtualCamera> _live;
    bool _following = false;
    bool _blending = false;
    float _elapsed = 0.0f;
    CameraPose _from;
};

}  // namespace Engine
