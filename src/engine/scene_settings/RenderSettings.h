#pragma once

#include <memory>

#include <glm/vec4.hpp>

namespace Engine {

class Scene;
class SkyMaterial;

// How a scene is lit and what lies behind it, for the renderer: the sky (which brings
// the fog) and the ambient light from above, the horizon and below. Each scene has its
// own, the renderer's own hemisphere and no sky until a level installs its settings; the
// static accessors read and write the current scene's.
class RenderSettings {
public:
    struct Values {
        Values();
        // Empty when no sky is installed: the renderer clears to its own background.
        std::shared_ptr<const SkyMaterial> skybox;
        glm::vec4 ambientSky;
        glm::vec4 ambientEquator;
        glm::vec4 ambientGround;
    };
    static const Values& Of(const Scene& scene);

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
