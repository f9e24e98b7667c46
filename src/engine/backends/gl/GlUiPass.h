#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/backends/gl/GlProgram.h"
#include "engine/backends/gl/GlQuadBuffer.h"
#include "engine/backends/gl/atlas/GlyphAtlas.h"
#include "engine/backends/gl/atlas/SpriteAtlas.h"
#include "engine/render/RenderFrame.h"

namespace Engine::Render {

// Screen rectangles, sprites and glyphs through one shader, gathered in the
// order they are added and drawn in one call. A rectangle is a rounded box by
// its distance function (per-corner radii, a border inside its edge, a slight
// emboss, one pixel of smoothing); a sprite is the same box filled from the
// sprite atlas; a glyph samples the glyph atlas. Colours leave premultiplied.
class GlUiPass {
public:
    // What its program is built from.
    static const GlShaderSource Shaders;

    static std::unique_ptr<GlUiPass> Create(std::string& error);

    // `sprite` is where the rectangle's sprite lies in the sprite atlas, or
    // empty to fill it with its colour. Fills other than None are cut here.
    void AddRect(const RenderFrame::UiRect& rect, const SpriteAtlas::Region* sprite);
    // Text laid out in a plane, each glyph's box from `atlas` at its pen; `place`
    // takes layout coordinates (y up) to the space that Draw's matrix projects.
    // `outlineWidth` above 0 rims the glyphs with `outlineColor` (distance glyphs only).
    void AddGlyphs(const RenderFrame::GlyphRun& run, const GlyphAtlas& atlas,
                   const glm::mat4& place, const glm::vec4& color,
                   const glm::vec4& outlineColor = glm::vec4{0.0f}, float outlineWidth = 0.0f);
    bool Empty() const { return _vertices.empty(); }
    // Draws what was added through `projection` and forgets it. The sprite atlas
    // is bound to texture unit 0, the glyph atlas to unit 1.
    void Draw(const glm::mat4& projection, bool glyphsAreDistances);

private:
    struct Vertex {
        float position[3];
        float uv[2];
        // From the rectangle's centre, in pixels, and its half size.
        float local[2];
        float halfSize[2];
        float radii[4];
        float color[4];
        float borderColor[4];
        // Kind (0 box, 1 sprite, 2 glyph), border width, radial start angle,
        // radial share signed by direction (counter-clockwise negative; a
        // magnitude of 1 or more shows all).
        float params[4];
    };

    explicit GlUiPass(GlProgram program);

    GlProgram _program;
    GlQuadBuffer _quads;
    std::vector<Vertex> _vertices;
};

}  // namespace Engine::Render
