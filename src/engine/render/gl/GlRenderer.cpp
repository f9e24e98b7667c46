/*
 * Collects what the game submits for a frame and draws it in one go when the frame ends.
 * BeginFrame opens the frame and fixes its size, Submit stores copies and counts them, and
 * EndFrame runs the passes over the stored submissions into the renderer's own target. Present and
 * ReadPixels then work from that target, so they show the last frame that was ended. The passes
 * share one GL state, which makes their order part of the result: opaque meshes, sky, shadows,
 * particles, then screen rectangles.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <variant>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/log/Log.h"
#include "engine/render/PresentRect.h"
#include "engine/render/gl/GlMeshPass.h"
#include "engine/render/gl/GlMeshStore.h"
#include "engine/render/gl/GlParticlePass.h"
#include "engine/render/gl/GlShadowPass.h"
#include "engine/render/gl/GlSkyPass.h"
#include "engine/render/gl/GlTarget.h"
#include "engine/render/gl/GlUiPass.h"

namespace Engine::Render {

// Keeps the GL types out of the header. `current` gathers the counts of the open frame and `last`
// holds those of the frame that ended before it.
struct GlRenderer::State {
    GlTarget target;
    GlMeshStore meshes;
    std::unique_ptr<GlSkyPass> sky;
    std::unique_ptr<GlMeshPass> lit;
    std::unique_ptr<GlShadowPass> shadows;
    std::unique_ptr<GlParticlePass> particles;
    std::unique_ptr<GlUiPass> ui;
    // Largest allowed frame side in pixels; Create replaces this value with the driver's limit.
    int maxSide = 4096;

    std::vector<RenderFrame> submissions;
    glm::ivec2 frameSize{1, 1};
    FrameStats current;
    FrameStats last;
    bool inFrame = false;

    void Draw();
    void DrawScreenUi();
};

GlRenderer::GlRenderer() : _state(std::make_unique<State>()) {}

// Defined here because deleting the State needs its complete type.
GlRenderer::~GlRenderer() = default;

// Needs a current GL context. Each pass is made only if the one before it succeeded, so a failure
// leaves all later ones null: checking the last pass covers the whole chain, and no later pass
// touches `error`.
std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
    std::unique_ptr<GlRenderer> renderer{new GlRenderer};
    State& state = *renderer->_state;
    state.sky = GlSkyPass::Create(error);
    if (state.sky != nullptr) {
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
    if (state.ui == nullptr) {
        return nullptr;
    }
    GLint textureSide = 0;
    GLint bufferSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSide);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &bufferSide);
    // The frame has to fit both limits: 16384 for textures and 8192 for renderbuffers gives 8192.
    // The lower bound of 1 keeps the clamp in BeginFrame valid.
    state.maxSide = std::max(1, std::min(textureSide, bufferSide));
    return renderer;
}

// Returns 0 for a mesh that was refused; the reason goes to the log.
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
        // The open frame goes on with its submissions and size untouched.
        Log::Error("Renderer: BeginFrame before the last frame ended");
        return;
    }
    state.inFrame = true;
    state.current = {};
    state.submissions.clear();
    // A minimised window of 0 x 720 still gets a 1 x 720 frame.
    state.frameSize = glm::clamp(screenSize, glm::ivec2{1}, glm::ivec2{state.maxSide});
}

void GlRenderer::Submit(const RenderFrame& frame) {
    State& state = *_state;
    if (!state.inFrame) {
        Log::Error("Renderer: Submit outside a frame");
        return;
    }
    // Stored as a copy, so the caller may change or reuse its frame before EndFrame draws this
    // one.
    state.submissions.push_back(frame);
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
    state.submissions.clear();
    // Taken after drawing, since the mesh pass is handed `current` as well.
    state.last = state.current;
}

void GlRenderer::State::Draw() {
    target.BindAt(frameSize);
    // glClear obeys the scissor box and the depth mask, so both are reset before it; otherwise
    // part of the old image or depth could survive.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (const RenderFrame& frame : submissions) {
        lit->Draw(frame, meshes, current);
    }
    if (!submissions.empty()) {
        // One sky per frame: the first submission supplies it together with its camera, and the
        // skies of later ones are ignored.
        sky->Draw(submissions.front().sky, submissions.front().camera);
    }

    // Everything after the opaque world blends premultiplied colour and leaves depth as it is.
    glEnable(GL_BLEND);
    // The source colour already contains its alpha: half-transparent white is stored as 0.5 with
    // alpha 0.5, and over 0.4 it gives 0.5 + 0.4 * 0.5 = 0.7.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // A loop for each pass, so that the shadows of every submission lie beneath all particles.
    for (const RenderFrame& frame : submissions) {
        shadows->Draw(frame);
    }
    for (const RenderFrame& frame : submissions) {
        particles->Draw(frame);
    }
    glDisable(GL_DEPTH_TEST);
    DrawScreenUi();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::State::DrawScreenUi() {
    for (const RenderFrame& frame : submissions) {
        for (const auto& item : frame.ui) {
            if (const auto* rect = std::get_if<RenderFrame::UiRect>(&item)) {
                ui->AddRect(*rect, nullptr);
            }
        }
    }
    // One unit is one pixel, with the origin at the bottom left: in a 1920 x 1080 frame (0, 0)
    // maps to (-1, -1) and (1920, 1080) to (1, 1).
    const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(frameSize.x), 0.0f,
                                        static_cast<float>(frameSize.y), -1.0f, 1.0f);
    ui->Draw(pixels, false);
}

// The window may differ in size from the target, so PresentRect works out the area to fill from
// both sizes.
void GlRenderer::Present(glm::ivec2 drawableSize) {
    const GlTarget& target = _state->target;
    target.PresentInto(drawableSize, PresentRect(target.Size(), glm::vec2{drawableSize}));
}

Bitmap GlRenderer::ReadPixels() const {
    return _state->target.Read();
}

// The reference stays the same from frame to frame; its contents change at each successful
// EndFrame.
const FrameStats& GlRenderer::LastFrame() const {
    return _state->last;
}

}  // namespace Engine::Render
