/*
 * Works out where a figure's ground shadow lies and keeps a list of enabled shadows per scene.
 * OnEnable and OnDisable keep that list current, and Enabled hands it out, so a caller can ask
 * each entry for its Shadow.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "engine/core/EnabledList.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

using Live = EnabledList<BlobShadow>;

const bool kBlobShadowRegistered = ComponentRegistry::Register<BlobShadow>("BlobShadow");
}  // namespace

FieldList<BlobShadow> BlobShadow::Fields() {
    return FieldList<BlobShadow>()
        .Add("_follow", &BlobShadow::_follow)
        .Add("_radius", &BlobShadow::_radius)
        .Add("_strength", &BlobShadow::_strength)
        .Add("_groundHeight", &BlobShadow::_groundHeight);
}

const std::vector<BlobShadow*>& BlobShadow::Enabled(const Scene& scene) {
    return Live::In(scene);
}

void BlobShadow::OnEnable() {
    Live::Add(*this);
}

void BlobShadow::OnDisable() {
    Live::Remove(*this);
}

// Computed afresh on each call, so it follows the target's present position. A target at (2, 1.1,
// 3) with ground height 0 gives (2, 0, 3). The stored strength stays unclamped: 1.4 is returned as
// 1 here, while Strength still reports 1.4.
Render::RenderFrame::BlobShadow BlobShadow::Shadow() const {
    const Transform* follow = _follow.Get();
    glm::vec3 position = (follow != nullptr ? *follow : GetTransform()).Position();
    position.y = _groundHeight;
    return {position, _radius, std::clamp(_strength, 0.0f, 1.0f)};
}

}  // namespace Engine
