#include "engine/scene_settings/RenderSettings.h"

#include <utility>

#include "engine/core/StaticState.h"
#include "engine/scene_settings/SkyMaterial.h"

namespace Engine {

namespace {

struct Settings {
    std::shared_ptr<const SkyMaterial> skybox;
    glm::vec4 ambientSky{0.21f, 0.23f, 0.25f, 1.0f};
    glm::vec4 ambientEquator{0.11f, 0.13f, 0.13f, 1.0f};
    glm::vec4 ambientGround{0.05f, 0.04f, 0.03f, 1.0f};
};

Settings& Current() {
    static Settings settings;
    return settings;
}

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
