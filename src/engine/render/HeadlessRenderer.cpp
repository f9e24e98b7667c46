/*
 * Counts what frames ask for without drawing. Counts gather in `_current` between BeginFrame and
 * EndFrame, over as many Submit calls as come, and reach `_lastFrame` only at EndFrame. Calls out
 * of order are logged and change nothing.
 */
#include "engine/render/HeadlessRenderer.h"

#include <variant>

#include "engine/log/Log.h"

namespace Engine::Render {

uint32_t HeadlessRenderer::AddMesh(const Mesh& mesh) {
    if (mesh.Empty()) {
        Log::Error("Renderer: an empty mesh was not added");
        return 0;
    }
    _meshTriangles.push_back(mesh.TriangleCount());
    // Ids are the index plus one, leaving 0 to mean no mesh. After two meshes, ids 1 and 2 are
    // known and a draw naming 3 is skipped.
    return static_cast<uint32_t>(_meshTriangles.size());
}

void HeadlessRenderer::BeginFrame(glm::ivec2 /*screenSize*/) {
    // Returning here keeps the counts of the frame still open.
    if (_inFrame) {
        Log::Error("Renderer: BeginFrame before the last frame ended");
        return;
    }
    _inFrame = true;
    _current = {};
}

void HeadlessRenderer::Submit(const RenderFrame& frame) {
    if (!_inFrame) {
        Log::Error("Renderer: Submit outside a frame");
        return;
    }
    for (const auto& draw : frame.meshes) {
        if (draw.mesh == 0 || draw.mesh > _meshTriangles.size()) {
            ++_current.skippedDraws;
            continue;
        }
        ++_current.drawCalls;
        _current.triangles += _meshTriangles[draw.mesh - 1];
    }
    _current.shadows += frame.shadows.size();
    _current.quads += frame.particles.size();
    _current.worldTexts += frame.worldTexts.size();
    for (const auto& item : frame.ui) {
        if (std::holds_alternative<RenderFrame::UiRect>(item)) {
            ++_current.rects;
        } else {
            ++_current.texts;
        }
    }
}

void HeadlessRenderer::EndFrame() {
    if (!_inFrame) {
        Log::Error("Renderer: EndFrame outside a frame");
        return;
    }
    _inFrame = false;
    _lastFrame = _current;
    ++_framesEnded;
}

}  // namespace Engine::Render
