/*
 * Runs the whole frame: it collects submissions between BeginFrame and EndFrame, then draws them
 * into an offscreen target that Present and ReadPixels use afterwards. Submit stores just pointers
 * and counts; the GL work waits for EndFrame, which calls State::Draw. There the passes go in a
 * fixed order: shadow map and lit meshes per submission, one sky, then ground shadows, particles,
 * world texts and screen UI, blended on top. Calls out of order are logged and ignored.
 */
#include "engine/backends/gl/GlRenderer.h"

#include <algorithm>
#include <variant>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/backends/gl/GlApi.h"
#include "engine/backends/gl/GlMeshPass.h"
#include "engine/backends/gl/GlMeshStore.h"
#include "engine/backends/gl/GlParticlePass.h"
#include "engine/backends/gl/GlShadowMap.h"
#include "engine/backends/gl/GlShadowPass.h"
#include "engine/backends/gl/GlSkyPass.h"
#include "engine/backends/gl/GlTarget.h"
#include "engine/backends/gl/GlTexture.h"
#include "engine/backends/gl/GlUiPass.h"
#include "engine/backends/gl/atlas/GlyphAtlas.h"
#include "engine/backends/gl/atlas/SpriteAtlas.h"
#include "engine/log/Log.h"
#include "engine/render/PresentRect.h"

namespace Engine::Render {

// What the renderer owns, together with the state of the frame being built. Passes and atlases are
// filled in by Create, so a State is not ready to draw before Create succeeds.
struct GlRenderer::State {
    GlTarget target;
    GlMeshStore meshes;
    std::unique_ptr<GlSkyPass> sky;
    std::unique_ptr<GlShadowMap> shadowMap;
    std::unique_ptr<GlMeshPass> lit;
    std::unique_ptr<GlShadowPass> shadows;
    std::unique_ptr<GlParticlePass> particles;
    std::unique_ptr<GlUiPass> ui;
    std::unique_ptr<GlyphAtlas> glyphs;
    std::unique_ptr<SpriteAtlas> sprites;
    std::unique_ptr<GlTexture> glyphTexture;
    std::unique_ptr<GlTexture> spriteTexture;
    // A starting value; Create replaces it with the driver's limit.
    int maxSide = 4096;

    // Borrowed from the callers until EndFrame (see Renderer.h), not copied.
    std::vector<const RenderFrame*> submissions;
    // The clamped size, at least 1 by 1, so the target and the UI projection do not get a zero
    // side.
    glm::ivec2 frameSize{1, 1};
    // `current` gathers counts while a frame is open; `last` is the finished copy that LastFrame
    // shows.
    FrameStats current;
    FrameStats last;
    bool inFrame = false;

    void Draw();
    void DrawWorldTexts();
    void DrawScreenUi();
};

namespace {

// Glyphs are drawn from distances at this size, sharp from small labels to big titles.
constexpr int kGlyphPixelHeight = 48;

}  // namespace

GlRenderer::GlRenderer() : _state(std::make_unique<State>()) {}

GlRenderer::~GlRenderer() = default;

// Each step runs only if the one before it succeeded, so `error` keeps the first failure and the
// chain's last result stands for all of it. Needs a current GL context, as the passes build their
// programs here.
std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
    std::unique_ptr<GlRenderer> renderer{new GlRenderer};
    State& state = *renderer->_state;
    state.sky = GlSkyPass::Create(error);
    if (state.sky != nullptr) {
        state.shadowMap = GlShadowMap::Create(error);
    }
    if (state.shadowMap != nullptr) {
        state.lit = GlMeshPass::Create(error);
    }
    if (state.lit != nullptr) {
        state.shadows = GlShadowPass::Create(error);
    }
    if (state.shadows != nullptr) {
        state.particles = GlParticlePass::Create(error);
    }
    if (state.particles != nullptr) {
        state.ui = GlUiPass::Create(error);
    }
    // Null here means that this or some earlier step failed; the unique_ptr frees the passes
    // already made.
    if (state.ui == nullptr) {
        return nullptr;
    }
    state.glyphs = GlyphAtlas::Cached(GlyphAtlas::DefaultFont(), kGlyphPixelHeight,
                                      GlyphAtlas::DefaultCacheDir(), error);
    if (state.glyphs == nullptr) {
        return nullptr;
    }
    // A sprite recipe that fails is logged and left out; the rest still draw.
    state.sprites = SpriteAtlas::Cached(GlyphAtlas::DefaultCacheDir());
    state.glyphTexture = std::make_unique<GlTexture>(state.glyphs->Image());
    state.spriteTexture = std::make_unique<GlTexture>(state.sprites->Image());
    GLint textureSide = 0;
    GLint bufferSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSide);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &bufferSide);
    // The smaller of the two limits: 16384 for textures and 8192 for renderbuffers give 8192. The
    // outer max keeps the upper bound of BeginFrame's clamp from falling below 1 if a query leaves
    // 0.
    state.maxSide = std::max(1, std::min(textureSide, bufferSide));
    return renderer;
}

// Returns the id that a frame's mesh draws refer to, or 0 after logging why the mesh was refused.
uint32_t GlRenderer::AddMesh(const Mesh& mesh) {
    const uint32_t id = _state->meshes.Add(mesh);
    if (id == 0) {
        Log::Error(mesh.Empty() ? "Renderer: an empty mesh was not added"
                                : "Renderer: a mesh whose indices or normals do not match its "
                                  "positions was not added");
    }
    return id;
}

void GlRenderer::BeginFrame(glm::ivec2 screenSize) {
    State& state = *_state;
    if (state.inFrame) {
        Log::Error("Renderer: BeginFrame before the last frame ended");
        // The open frame goes on with its submissions and size unchanged.
        return;
    }
    state.inFrame = true;
    state.current = {};
    state.submissions.clear();
    // A minimised window of (0, 720) becomes (1, 720), and a side past the limit is cut to it.
    state.frameSize = glm::clamp(screenSize, glm::ivec2{1}, glm::ivec2{state.maxSide});
}

// Keeps the address alone, so `frame` must stay alive and unchanged until EndFrame returns.
void GlRenderer::Submit(const RenderFrame& frame) {
    State& state = *_state;
    if (!state.inFrame) {
        Log::Error("Renderer: Submit outside a frame");
        return;
    }
    state.submissions.push_back(&frame);
    // These counts are of what was submitted. Mesh draws are counted later, in the lit pass, which
    // knows which ids were found.
    state.current.shadows += frame.shadows.size();
    state.current.quads += frame.particles.size();
    state.current.worldTexts += frame.worldTexts.size();
    for (const auto& item : frame.ui) {
        if (std::holds_alternative<RenderFrame::UiRect>(item)) {
            ++state.current.rects;
        } else {
            ++state.current.texts;
        }
    }
}

void GlRenderer::EndFrame() {
    State& state = *_state;
    if (!state.inFrame) {
        Log::Error("Renderer: EndFrame outside a frame");
        return;
    }
    state.inFrame = false;
    state.Draw();
    // Drops the borrowed pointers, as the callers may free their frames from now on.
    state.submissions.clear();
    // Must follow Draw, which adds the mesh counts to `current`.
    state.last = state.current;
}

// Sets the GL state it depends on at the start, so what ran before it does not matter.
void GlRenderer::State::Draw() {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // glClear obeys the depth mask, and the scissor test turned off above, so both are set before
    // clearing.
    glDepthMask(GL_TRUE);
    target.BindAt(frameSize);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    GlClearDepth(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // One shadow map serves the submissions in turn, so each has to be lit before the next one
    // overwrites the map. The depth buffer is shared, so meshes of different submissions hide one
    // another.
    for (const RenderFrame* submitted : submissions) {
        const RenderFrame& frame = *submitted;
        // Each submission has its own casters and sun.
        shadowMap->Draw(frame, meshes, frameSize);
        target.BindAt(frameSize);
        lit->Draw(frame, meshes, *shadowMap, current);
    }
    // The first submission supplies the sky and its camera for the whole frame. Drawing it after
    // the meshes lets the depth test spare the covered pixels.
    if (!submissions.empty()) {
        sky->Draw(submissions.front()->sky, submissions.front()->camera);
    }

    // Everything after the opaque world blends premultiplied colour and leaves depth as it is.
    glEnable(GL_BLEND);
    // The result is source + destination * (1 - alpha), so a quad with alpha 0 purely adds its
    // colour.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so the opaque world still hides what is behind it, while blended
    // quads do not cut holes in one another.
    glDepthMask(GL_FALSE);
    for (const RenderFrame* submitted : submissions) {
        const RenderFrame& frame = *submitted;
        shadows->Draw(frame);
    }
    // A loop of its own, so that particles of one submission are not covered by the ground shadows
    // of a later one.
    for (const RenderFrame* submitted : submissions) {
        const RenderFrame& frame = *submitted;
        particles->Draw(frame);
    }
    // Texts and UI go over the world whatever its depth.
    glDisable(GL_DEPTH_TEST);
    // Units 0 and 1 hold the sprites and glyphs for both text and UI drawing; the mesh pass keeps
    // its shadow map on unit 2.
    spriteTexture->Bind(0);
    glyphTexture->Bind(1);
    DrawWorldTexts();
    DrawScreenUi();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Last, so that Present and ReadPixels get the finished picture.
    target.Resolve();
}

void GlRenderer::State::DrawWorldTexts() {
    // The text faces along -Z of its transform: a camera looking along +Z (in
    // this right-handed world) has +X on its left, so lines run toward -X.
    const glm::mat4 mirror = glm::scale(glm::mat4{1.0f}, {-1.0f, 1.0f, 1.0f});
    for (const RenderFrame* submitted : submissions) {
        const RenderFrame& frame = *submitted;
        for (const auto& text : frame.worldTexts) {
            // The mirror is the right-hand factor and so acts on the glyphs first: a point at x 3
            // goes to -3 before the text's own transform places it.
            ui->AddGlyphs(text.glyphs, *glyphs, text.world * mirror, text.color);
        }
        // Each submission has its own camera.
        ui->Draw(frame.camera.projection * frame.camera.view, glyphs->IsDistanceField());
    }
}

void GlRenderer::State::DrawScreenUi() {
    const glm::mat4 identity{1.0f};
    for (const RenderFrame* submitted : submissions) {
        const RenderFrame& frame = *submitted;
        // Rectangles and texts are added in the submitted order, which puts later items over
        // earlier ones.
        for (const auto& item : frame.ui) {
            if (const auto* rect = std::get_if<RenderFrame::UiRect>(&item)) {
                ui->AddRect(*rect, sprites->Find(rect->sprite));
            } else {
                const auto& text = std::get<RenderFrame::UiText>(item);
                // The identity leaves glyph positions as they are, in the pixels the projection
                // below expects.
                ui->AddGlyphs(text.glyphs, *glyphs, identity, text.color, text.outlineColor,
                              text.outlineWidth);
            }
        }
    }
    // All screen UI shares one projection, so it goes in one draw however many submissions.
    const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(frameSize.x), 0.0f,
                                        static_cast<float>(frameSize.y), -1.0f, 1.0f);
    // Pixel (0, 0) is the bottom left and y goes up: at 1280 by 720, (640, 360) lands in the
    // centre of the screen.
    ui->Draw(pixels, glyphs->IsDistanceField());
}

// Draws nothing anew, so one finished frame can be shown again at another window size; PresentRect
// picks where it goes.
void GlRenderer::Present(glm::ivec2 drawableSize) {
    const GlTarget& target = _state->target;
    target.PresentInto(drawableSize, PresentRect(target.Size(), glm::vec2{drawableSize}));
}

Bitmap GlRenderer::ReadPixels() const {
    return _state->target.Read();
}

// Counts of the last frame that ended, not of one still open. The reference stays valid, but its
// values change at the next EndFrame.
const FrameStats& GlRenderer::LastFrame() const {
    return _state->last;
}

}  // namespace Engine::Render
