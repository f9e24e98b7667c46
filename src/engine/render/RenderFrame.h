#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/FrameCamera.h"
#include "engine/ui/Rect.h"

namespace Engine::Render {

// What one submission draws. Colours are straight (not premultiplied) RGBA 0..1.
struct RenderFrame {
    // A mesh the renderer was given earlier, lit by the scene's light.
    struct MeshDraw {
        uint32_t mesh = 0;
        glm::mat4 world{1.0f};
        glm::vec4 color{1.0f};
    };
    // A camera-facing square in world space, `size` metres across.
    struct ParticleQuad {
        glm::vec3 position{0.0f};
        float size = 1.0f;
        glm::vec4 color{1.0f};
    };
    // A screen rectangle in pixels (origin bottom left), drawn after the world
    // in the order given. `fill` false draws only a border `borderWidth` wide.
    struct UiRect {
        Ui::Rect rect;
        glm::vec4 color{1.0f};
        float cornerRadius = 0.0f;
        bool fill = true;
        float borderWidth = 1.0f;
    };
    // A line of text on screen: `position` is its baseline's left end, in pixels.
    struct TextItem {
        std::string text;
        glm::vec2 position{0.0f};
        float pixelHeight = 16.0f;
        glm::vec4 color{1.0f};
    };

    FrameCamera camera;
    std::vector<MeshDraw> meshes;
    std::vector<ParticleQuad> particles;
    std::vector<UiRect> rects;
    std::vector<TextItem> texts;
};

}  // namespace Engine::Render
