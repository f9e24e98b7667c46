#pragma once

#include <memory>

#include <glm/vec4.hpp>

namespace Engine {

class SkyMaterial;

// How the scene is lit and what lies behind it, for the renderer: the sky
// (which brings the fog) and the ambient light from above, the horizon and
// below. Process-wide, like the scene it describes; each level installs its own.
class RenderSettings {
public:
    // Empty when no sky is installed: the renderer clears to its own background.
    static std::shared_ptr<const SkyMaterial> Skybox();
    static void SetSkybox(std::shared_ptr<const SkyMaterial> sky);

    static glm::vec4 AmbientSkyColor();
    static void SetAmbientSkyColor(const glm::vec4& color);
    static glm::vec4 AmbientEquatorColor();
    static void SetAmbientEquatorColor(const glm::vec4& color);
    static glm::vec4 AmbientGroundColor();
    static void SetAmbientGroundColor(const glm::vec4& color);
};

}  // namespace Engine
