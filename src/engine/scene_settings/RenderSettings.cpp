/*
 * Keeps one process-wide set of sky and ambient values behind static getters and setters. They all
 * go through Current(), and a registered reset replaces the whole set with fresh defaults. Nothing
 * here locks, so callers on several threads need their own ordering.
 */
#include "engine/scene_settings/RenderSettings.h"

#include <utility>

#include "engine/core/StaticState.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene_settings/SkyMaterial.h"

namespace Engine {

namespace {

struct Settings {
    std::shared_ptr<const SkyMaterial> skybox;
    // The renderer's own hemisphere until a level sets another.
    glm::vec4 ambientSky = Render::RenderFrame::Sky{}.ambientSkyColor;
    // Halfway between the two defaults: channels of 0.4 and 0.2 give 0.3. Later changes to sky or
    // ground do not recompute it.
    glm::vec4 ambientEquator = 0.5f * (Render::RenderFrame::Sky{}.ambientSkyColor +
                                       Render::RenderFrame::Sky{}.ambientGroundColor);
    glm::vec4 ambientGround = Render::RenderFrame::Sky{}.ambientGroundColor;
};

Settings& Current() {
    static Settings settings;
    return settings;
}

// The initialiser exists for its side effect, registering the reset during static initialisation.
const bool kResetRegistered = StaticState::RegisterReset([] { Current() = Settings(); });

}  // namespace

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
