/*
 * Gathers UI rectangles, sprites and glyphs as four-vertex quads and draws them in one batch.
 * AddRect and AddGlyphs append to the shared vertex list in call order, and every vertex carries
 * the whole description of its shape, so no GL state changes between shapes. The fragment shader
 * picks its branch from the kind in the first parameter. Draw uploads the list, draws it and
 * empties it for the next round.
 */
#include "engine/backends/gl/GlUiPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

#include <glm/gtc/type_ptr.hpp>

#include "engine/backends/gl/GlApi.h"

namespace Engine::Render {
namespace {

// Kinds travel as floats, so the shader tests them against the midpoints 0.5 and 1.5 rather than
// for equality.
constexpr float kBox = 0.0f;
constexpr float kSprite = 1.0f;
constexpr float kGlyph = 2.0f;
// The shader cuts by angle only while the share's magnitude is below 1; 2 lies clearly outside
// that range and switches the cut off.
constexpr float kWhole = 2.0f;

// Only the atlas and local coordinates are interpolated. The other outputs are flat because the
// four corners of a quad carry equal values.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;
layout(location = 3) in vec2 a_halfSize;
layout(location = 4) in vec4 a_radii;
layout(location = 5) in vec4 a_color;
layout(location = 6) in vec4 a_borderColor;
layout(location = 7) in vec4 a_params;
uniform mat4 u_projection;
out vec2 v_uv;
out vec2 v_local;
flat out vec2 v_halfSize;
flat out vec4 v_radii;
flat out vec4 v_color;
flat out vec4 v_borderColor;
flat out vec4 v_params;
void main() {
    v_uv = a_uv;
    v_local = a_local;
    v_halfSize = a_halfSize;
    v_radii = a_radii;
    v_color = a_color;
    v_borderColor = a_borderColor;
    v_params = a_params;
    gl_Position = u_projection * vec4(a_position, 1.0);
}
)";

// Edges are smoothed over one pixel: coverage is 0.5 on the outline (d = 0), 1 from half a pixel
// inside and 0 from half a pixel outside. A border of 2 blends in between d = -2.5 and d = -1.5.
// For distance glyphs the outline lies at texel 0.5, and the rim width is measured in texel
// values, so a rim of 0.2 moves the outer edge to 0.3. Plain coverage glyphs ignore the rim.
constexpr const char* kUiFragment = R"(
uniform sampler2D u_sprites;
uniform sampler2D u_glyphs;
uniform bool u_glyphsAreDistances;
in vec2 v_uv;
in vec2 v_local;
flat in vec2 v_halfSize;
flat in vec4 v_radii;
flat in vec4 v_color;
flat in vec4 v_borderColor;
flat in vec4 v_params;
out vec4 o_color;

const float TAU = 6.28318530718;

// Signed distance to a box with one radius per corner (x bottom left, y bottom
// right, z top right, w top left), negative inside.
float RoundedBox(vec2 p, vec2 halfSize, vec4 radii) {
    float r = p.x < 0.0 ? (p.y < 0.0 ? radii.x : radii.w) : (p.y < 0.0 ? radii.y : radii.z);
    vec2 q = abs(p) - halfSize + r;
    return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
}

void main() {
    vec4 color = vec4(v_color.rgb * v_color.a, v_color.a);
    if (v_params.x > 1.5) {
        float texel = texture(u_glyphs, v_uv).r;
        float coverage = texel;
        if (u_glyphsAreDistances) {
            float width = max(fwidth(texel), 1e-4);
            coverage = smoothstep(0.5 - width, 0.5 + width, texel);
            float rim = v_params.y;
            if (rim > 0.0) {
                float reach = smoothstep(0.5 - rim - width, 0.5 - rim + width, texel);
                vec4 edge = vec4(v_borderColor.rgb * v_borderColor.a, v_borderColor.a);
                o_color = color * coverage + edge * (1.0 - coverage) * reach;
                return;
            }
        }
        o_color = color * coverage;
        return;
    }
    float d = RoundedBox(v_local, v_halfSize, v_radii);
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    vec4 fill;
    if (v_params.x > 0.5) {
        fill = texture(u_sprites, v_uv) * color;
    } else {
        // A touch lighter at the top and darker at the bottom, as if raised.
        float shade = 1.0 + 0.08 * clamp(v_local.y / max(v_halfSize.y, 1.0), -1.0, 1.0);
        fill = vec4(min(color.rgb * shade, vec3(color.a)), color.a);
    }
    float border = v_params.y;
    if (border > 0.0) {
        float inBorder = clamp(d + border + 0.5, 0.0, 1.0);
        vec4 edge = vec4(v_borderColor.rgb * v_borderColor.a, v_borderColor.a);
        fill = mix(fill, edge, inBorder);
    }
    float share = v_params.w;
    if (abs(share) < 1.0) {
        float angle = atan(v_local.y, v_local.x);
        float swept = share > 0.0 ? v_params.z - angle : angle - v_params.z;
        swept = mod(swept, TAU);
        float shown = abs(share) * TAU;
        // About one pixel of smoothing along the arc at this radius.
        float radius = max(length(v_local), 1.0);
        coverage *= clamp((shown - swept) * radius + 0.5, 0.0, 1.0);
    }
    o_color = fill * coverage;
}
)";

// Where a radial fill starts: origins 0 bottom, 1 right, 2 top, 3 left, as
// angles counter-clockwise from +x with y up.
float RadialStart(int origin) {
    constexpr float kPi = std::numbers::pi_v<float>;
    // The remainder keeps the sign of its left side in C++, so 4 is added and the remainder taken
    // again: -1 becomes 3 (left), 5 becomes 1 (right).
    switch (((origin % 4) + 4) % 4) {
        case 1:
            return 0.0f;
        case 2:
            return kPi * 0.5f;
        case 3:
            return kPi;
        default:
            return -kPi * 0.5f;
    }
}

float ShownShare(float amount) {
    // A NaN would pass through std::clamp, as its comparisons are all false. It counts as an empty
    // fill here, and so does an infinite amount.
    return std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

const GlShaderSource GlUiPass::Shaders{"screen ui", kUiVertex, kUiFragment};

// Returns null when the program does not build. Sampler units are stored in the program object, so
// setting them once here serves every later Draw; the program has to be in use while they are set.
std::unique_ptr<GlUiPass> GlUiPass::Create(std::string& error) {
    auto program = GlProgram::Build(Shaders, error);
    if (!program) {
        return nullptr;
    }
    program->Use();
    glUniform1i(program->Uniform("u_sprites"), 0);
    glUniform1i(program->Uniform("u_glyphs"), 1);
    return std::unique_ptr<GlUiPass>{new GlUiPass{std::move(*program)}};
}

// Each entry gives an attribute location, its number of floats and its offset. They have to stay
// in step with the layout lines of kUiVertex and with Vertex.
GlUiPass::GlUiPass(GlProgram program)
    : _program(std::move(program)),
      _quads(sizeof(Vertex), {{0, 3, offsetof(Vertex, position)},
                              {1, 2, offsetof(Vertex, uv)},
                              {2, 2, offsetof(Vertex, local)},
                              {3, 2, offsetof(Vertex, halfSize)},
                              {4, 4, offsetof(Vertex, radii)},
                              {5, 4, offsetof(Vertex, color)},
                              {6, 4, offsetof(Vertex, borderColor)},
                              {7, 4, offsetof(Vertex, params)}}) {}

void GlUiPass::AddRect(const RenderFrame::UiRect& item, const SpriteAtlas::Region* sprite) {
    const Ui::Rect& rect = item.rect;
    // Written as a negated test so that a NaN size is refused too. It also keeps the division by
    // the size further down away from zero.
    if (!(rect.size.x > 0.0f) || !(rect.size.y > 0.0f)) {
        return;
    }
    const glm::vec2 half = rect.size * 0.5f;
    const glm::vec2 centre = rect.Center();
    // Radii and border stop at half the shorter side: a 100 by 40 box has halves 50 and 20, so a
    // radius of 50 becomes 20.
    const float largestRadius = std::min(half.x, half.y);
    const glm::vec4 radii = glm::clamp(item.cornerRadii, 0.0f, largestRadius);
    const float border = std::clamp(item.borderWidth, 0.0f, largestRadius);

    // Linear fills shrink the quad (the box keeps its full shape and is cut);
    // a radial fill is cut per pixel.
    glm::vec2 low = rect.min;
    glm::vec2 high = rect.Max();
    float radialShare = kWhole;
    float radialStart = 0.0f;
    const float share = ShownShare(item.fillAmount);
    // The half size and centre above come from the uncut rectangle, so the shader still sees the
    // full box and the cut edge gets no corners or border of its own.
    switch (item.fill) {
        case RenderFrame::FillMethod::None:
            break;
        case RenderFrame::FillMethod::Horizontal:
            if (item.fillOrigin == 1) {
                // Origin 1 keeps the high edge in place: from x = 10, 200 wide, a share of 0.25
                // leaves 160..210. Any other origin leaves 10..60.
                low.x = high.x - rect.size.x * share;
            } else {
                high.x = low.x + rect.size.x * share;
            }
            break;
        case RenderFrame::FillMethod::Vertical:
            if (item.fillOrigin == 1) {
                low.y = high.y - rect.size.y * share;
            } else {
                high.y = low.y + rect.size.y * share;
            }
            break;
        case RenderFrame::FillMethod::Radial360:
            // The sign carries the direction and the magnitude the share. With origin 2 (top),
            // clockwise and 0.25, the shader shows the quarter from the top round to the right. A
            // full share becomes kWhole, as the angular smoothing would otherwise leave a seam at
            // the start angle.
            radialShare = share >= 1.0f ? kWhole : (item.fillClockwise ? share : -share);
            radialStart = RadialStart(item.fillOrigin);
            break;
    }
    // An empty radial fill has to stop here: in the shader its smoothing would still give half
    // coverage along the start angle.
    if (item.fill != RenderFrame::FillMethod::None && share <= 0.0f) {
        return;
    }
    const glm::vec4 color = glm::clamp(item.color, 0.0f, 1.0f);
    const glm::vec4 borderColor = glm::clamp(item.borderColor, 0.0f, 1.0f);
    const float kind = sprite != nullptr ? kSprite : kBox;
    const glm::vec2 uvMin = sprite != nullptr ? sprite->uvMin : glm::vec2{0.0f};
    const glm::vec2 uvMax = sprite != nullptr ? sprite->uvMax : glm::vec2{0.0f};
    // Bottom left, bottom right, top right, top left: the same corner order as in AddGlyphs, four
    // vertices to a quad.
    for (const glm::vec2 corner : {glm::vec2{low.x, low.y}, glm::vec2{high.x, low.y},
                                   glm::vec2{high.x, high.y}, glm::vec2{low.x, high.y}}) {
        // Measured against the uncut rectangle, so a sprite filled to 0.25 from the left shows its
        // left quarter instead of the whole picture squeezed.
        const glm::vec2 t = (corner - rect.min) / rect.size;
        // Atlas v runs down, screen y up.
        const glm::vec2 uv{uvMin.x + (uvMax.x - uvMin.x) * t.x,
                           uvMin.y + (uvMax.y - uvMin.y) * (1.0f - t.y)};
        const glm::vec2 local = corner - centre;
        // The values follow the order of Vertex's fields, so a field moved there has to move here
        // as well.
        _vertices.push_back({{corner.x, corner.y, 0.0f},
                             {uv.x, uv.y},
                             {local.x, local.y},
                             {half.x, half.y},
                             {radii.x, radii.y, radii.z, radii.w},
                             {color.r, color.g, color.b, color.a},
                             {borderColor.r, borderColor.g, borderColor.b, borderColor.a},
                             {kind, border, radialStart, radialShare}});
    }
}

// Adds one quad per visible glyph. The box fields stay zero because the shader's glyph branch
// returns before it reads them, and a character the atlas lacks comes back from Find as its
// replacement.
void GlUiPass::AddGlyphs(const RenderFrame::GlyphRun& run, const GlyphAtlas& atlas,
                         const glm::mat4& place, const glm::vec4& color,
                         const glm::vec4& outlineColor, float outlineWidth) {
    const glm::vec4 tint = glm::clamp(color, 0.0f, 1.0f);
    const glm::vec4 rim = glm::clamp(outlineColor, 0.0f, 1.0f);
    // Atlas metrics are fractions of a line, so one factor turns them into layout units: an offset
    // of 0.1 in a line of 20 is 2.
    const float scale = run.lineHeight;
    for (const RenderFrame::GlyphRun::Glyph& placed : run.glyphs) {
        const GlyphAtlas::Glyph& glyph = atlas.Find(placed.codePoint);
        // The space has no area and needs no quad; the other pens are already laid out, so
        // skipping it moves nothing.
        if (!(glyph.size.x > 0.0f && glyph.size.y > 0.0f)) {
            continue;
        }
        const glm::vec2 min = placed.pen + glyph.offset * scale;
        const glm::vec2 max = min + glyph.size * scale;
        // The atlas is stored v down and the box is y up: the box's bottom
        // left corner samples the glyph's bottom left texel.
        const glm::vec2 uvMin{glyph.uvMin.x, glyph.uvMax.y};
        const glm::vec2 uvMax{glyph.uvMax.x, glyph.uvMin.y};
        const glm::vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
        const glm::vec2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
        for (int i = 0; i < 4; ++i) {
            // The depth that results is kept, so text may lie in a plane tilted in space, while
            // rectangles stay at z = 0.
            const glm::vec4 p = place * glm::vec4{corners[i], 0.0f, 1.0f};
            _vertices.push_back({{p.x, p.y, p.z},
                                 {uvs[i].x, uvs[i].y},
                                 {0.0f, 0.0f},
                                 {0.0f, 0.0f},
                                 {0.0f, 0.0f, 0.0f, 0.0f},
                                 {tint.r, tint.g, tint.b, tint.a},
                                 {rim.r, rim.g, rim.b, rim.a},
                                 {kGlyph, outlineWidth, 0.0f, kWhole}});
        }
    }
}

// With nothing gathered this returns before touching GL state. Otherwise the list is emptied after
// drawing, which keeps the vector's capacity for the next batch.
void GlUiPass::Draw(const glm::mat4& projection, bool glyphsAreDistances) {
    if (_vertices.empty()) {
        return;
    }
    _program.Use();
    glUniformMatrix4fv(_program.Uniform("u_projection"), 1, GL_FALSE, glm::value_ptr(projection));
    glUniform1i(_program.Uniform("u_glyphsAreDistances"), glyphsAreDistances ? 1 : 0);
    _quads.Draw(_vertices.data(), _vertices.size() / 4);
    _vertices.clear();
}

}  // namespace Engine::Render
