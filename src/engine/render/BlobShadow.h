#pragma once

#include <vector>

#include "engine/assets/FieldListFwd.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderFrame.h"

namespace Engine {

class Scene;

// The soft dark disc on the ground under a figure: it follows a transform (a
// fighter's pelvis; its own object when none is set) straight down onto the
// ground plane at `_groundHeight`, so it stays under the body through moves,
// falls and the ragdoll's tumble.
class BlobShadow : public Component {
public:
    static FieldList<BlobShadow> Fields();

    // The enabled shadows of active objects in that scene, in the order
    // they were enabled.
    static const std::vector<BlobShadow*>& Enabled(const Scene& scene);

    Transform* Follow() const { return _follow.Get(); }
    void SetFollow(Transform* target) { _follow = target; }
    float Radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }
    // The darkness at its centre, 0..1.
    float Strength() const { return _strength; }
    void SetStrength(float strength) { _strength = strength; }
    float GroundHeight() const { return _groundHeight; }
    void SetGroundHeight(float height) { _groundHeight = height; }

    // Where it lies now; strength clamped to 0..1.
    Render::RenderFrame::BlobShadow Shadow() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Handle<Transform> _follow;
    float _radius = 0.5f;
    float _strength = 0.6f;
    float _groundHeight = 0.0f;
};

}  // namespace Engine
