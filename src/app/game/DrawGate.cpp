/*
 * Passes whole frames to the inner renderer while the gate is open.
 */
#include "app/game/DrawGate.h"

namespace BrixelFight {

uint32_t DrawGate::AddMesh(const Engine::Render::Mesh& mesh) {
    return _inner.AddMesh(mesh);
}

void DrawGate::BeginFrame(glm::ivec2 screenSize) {
    // Fixed here for the whole frame, so SetOpen mid-frame cannot leave it half passed.
    _passing = _open;
    if (_passing) {
        _inner.BeginFrame(screenSize);
    }
}

void DrawGate::Submit(const Engine::Render::RenderFrame& frame) {
    if (_passing) {
        _inner.Submit(frame);
    }
}

void DrawGate::EndFrame() {
    if (_passing) {
        _inner.EndFrame();
    }
}

}  // namespace BrixelFight
