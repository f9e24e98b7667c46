/*
 * Keeps a scene's sky and its three ambient colours in that scene's own state. The static
 * accessors all go through Current(), so they act on whichever scene is current at the moment of
 * the call, while Of() reads a given scene and falls back to defaults. A fresh Values takes sky
 * and ground from the renderer and sets the equator halfway between them: channels of 0.2 and 0.6
 * give 0.4.
 */
#include "engine/scene_settings/RenderSettings.h"

#include <utility>

#include "engine/core/Scene.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene_settings/SkyMaterial.h"

namespace Engine {

namespace {

RenderSettings::Values& Current() {
    return Scene::Current().State<RenderSettings::Values>();
}

}  // namespace

// The renderer's own hemisphere until a level sets another.
RenderSettings::Values::Values()
    : ambientSky(Render::RenderFrame::Sky{}.ambientSkyColor),
      ambientEquator(0.5f * (Render::RenderFrame::Sky{}.ambientSkyColor +
                             Render::RenderFrame::Sky{}.ambientGroundColor)),
      ambientGround(Render::RenderFrame::Sky{}.ambientGroundColor) {}

const RenderSettings::Values& RenderSettings::Of(const Scene& scene) {
    // Built once, on the first call, and shared by each scene without Values of its own, so the
    // returned reference stays valid after the call.
    static const Values defaults;
    const Values* values = scene.FindState<Values>();
    return values != nullptr ? *values : defaults;
}

std::shared_ptr<const SkyMaterial> RenderSettings::Skybox() {
    return Current().skybox;
}

void RenderSettings::SetSkybox(std::shared_ptr<const SkyMaterial> sky) {
    Current().skybox = std::move(sky);
}

glm::vec4 RenderSettings::AmbientSkyColor() {
    return Current().ambientSky;
}

void RenderSettings::SetAmbientSkyColor(const glm::vec4& color) {
    Current().ambientSky = color;
}

glm::vec4 RenderSettings::AmbientEquatorColor() {
    return Current().ambientEquator;
}

void RenderSettings::SetAmbientEquatorColor(const glm::vec4& color) {
    Current().ambientEquator = color;
}

glm::vec4 RenderSettings::AmbientGroundColor() {
    return Current().ambientGround;
}

void RenderSettings::SetAmbientGroundColor(const glm::vec4& color) {
    Current().ambientGround = color;
}

}  // namespace Engine
