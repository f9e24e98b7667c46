#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/FrameCamera.h"
#include "engine/text/TextAnchor.h"
#include "engine/ui/Rect.h"
#include "engine/ui/SpriteHandle.h"

namespace Engine::Render {

// What one submission draws. Colours are straight (not premultiplied) RGBA 0..1.
struct RenderFrame {
    // What lies behind the world and lights it: a vertical gradient bottom,
    // horizon, top; the sun; the fog that fades distance into the fog colour;
    // the hemisphere ambient (sky from above, ground from below).
    struct Sky {
        glm::vec4 topColor{0.23f, 0.44f, 0.85f, 1.0f};
        glm::vec4 horizonColor{0.75f, 0.85f, 0.95f, 1.0f};
        glm::vec4 bottomColor{0.35f, 0.31f, 0.27f, 1.0f};
        // The way the sunlight travels, of length 1.
        glm::vec3 sunDirection{0.3f, -0.8f, 0.5f};
        glm::vec4 sunColor{1.0f, 0.96f, 0.9f, 1.0f};
        glm::vec4 fogColor{0.75f, 0.85f, 0.95f, 1.0f};
        // Exponential fog per metre; 0 is none.
        float fogDensity = 0.0f;
        glm::vec4 ambientSkyColor{0.62f, 0.72f, 0.86f, 1.0f};
        glm::vec4 ambientGroundColor{0.42f, 0.36f, 0.30f, 1.0f};
    };
    // A mesh the renderer was given earlier, lit by the sky's light; one that
    // casts a shadow darkens what lies behind it from the sun (a backend may
    // keep that for the few parts that need it: a fighter's, not the arena's).
    struct MeshDraw {
        uint32_t mesh = 0;
        glm::mat4 world{1.0f};
        glm::vec4 color{1.0f};
        bool castsShadow = false;
    };
    // A soft dark disc on the ground under a figure, where it meets the ground:
    // `position` on the ground, `radius` metres, `strength` the darkness at its
    // centre, 0..1. The figure's shadow from the sun comes from its parts.
    struct BlobShadow {
        glm::vec3 position{0.0f};
        float radius = 0.5f;
        float strength = 0.6f;
    };
    enum class Blend { Alpha, Additive };
    // A camera-facing square in world space, `size` metres across, turned
    // `rotation` radians about the line of sight.
    struct ParticleQuad {
        glm::vec3 position{0.0f};
        float size = 1.0f;
        glm::vec4 color{1.0f};
        float rotation = 0.0f;
        Blend blend = Blend::Alpha;
    };
    enum class LineAlignment { Left, Center, Right };
    // Text laid out (Render::TextLayout): where each character that draws puts
    // its pen on the baseline, in the text's own units with y up, for glyphs a
    // line of `lineHeight` high; the renderer takes each glyph's shape from its
    // own copy of the font. `box` is what the lines fill, trailing spaces left out.
    struct GlyphRun {
        struct Glyph {
            char32_t codePoint = 0;
            glm::vec2 pen{0.0f};
        };
        std::vector<Glyph> glyphs;
        float lineHeight = 0.0f;
        Ui::Rect box;
    };
    // Text in the world: its box's `anchor` point at the origin of `world`, the
    // text facing along -Z of `world`; a line is `characterSize` units high.
    // Drawn over the world without depth test, before the screen UI, as `glyphs`
    // (laid out in those units) show it.
    struct WorldText {
        std::string text;
        glm::mat4 world{1.0f};
        float characterSize = 0.1f;
        float lineSpacing = 1.0f;
        TextAnchor anchor = TextAnchor::MiddleCenter;
        LineAlignment alignment = LineAlignment::Center;
        glm::vec4 color{1.0f};
        GlyphRun glyphs{};
    };
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };
    // A screen rectangle in pixels (origin bottom left): a rounded rectangle of
    // `color` (radii per corner: x bottom left, y bottom right, z top right, w
    // top left; clamped to half the shorter side), with a border inside its
    // edge when `borderWidth` > 0, or a sprite tinted by `color` when `sprite`
    // is one the renderer knows (an unknown one draws the plain rectangle).
    // A fill other than None shows only that share of it, as an Image fills.
    struct UiRect {
        Ui::Rect rect;
        glm::vec4 color{1.0f};
        glm::vec4 cornerRadii{0.0f};
        float borderWidth = 0.0f;
        glm::vec4 borderColor{0.0f, 0.0f, 0.0f, 1.0f};
        Ui::SpriteHandle sprite;
        FillMethod fill = FillMethod::None;
        // Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0
        // bottom, 1 right, 2 top, 3 left.
        int fillOrigin = 0;
        float fillAmount = 1.0f;
        bool fillClockwise = true;
    };
    // A screen label: its lines laid out in `rect` at `anchor`, `pixelHeight`
    // the height of a line in pixels. Lines break at '\n' and where a word
    // would cross the rectangle's right edge; `glyphs` (in pixels) is what
    // draws, and its box where the lines went, inside `rect` or not.
    struct UiText {
        std::string text;
        Ui::Rect rect;
        TextAnchor anchor = TextAnchor::MiddleCenter;
        float pixelHeight = 16.0f;
        glm::vec4 color{1.0f};
        // A rim around the glyphs (see Ui::Text); none while the width is 0.
        glm::vec4 outlineColor{0.0f};
        float outlineWidth = 0.0f;
        GlyphRun glyphs{};
    };
    using UiDraw = std::variant<UiRect, UiText>;

    FrameCamera camera;
    Sky sky;
    std::vector<MeshDraw> meshes;
    std::vector<BlobShadow> shadows;
    std::vector<ParticleQuad> particles;
    std::vector<WorldText> worldTexts;
    // Drawn last, in this order, each over the ones before it.
    std::vector<UiDraw> ui;
};

}  // namespace Engine::Render
