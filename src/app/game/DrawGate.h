#pragma once

#include "engine/render/Renderer.h"

namespace BrixelFight {

// A renderer in front of another that lets frames through only while open; meshes
// always go through, so a frame drawn after a closed stretch finds them all. A run
// that wants only some frames (a screenshot) skips the cost of the others.
class DrawGate : public Engine::Render::Renderer {
public:
    explicit DrawGate(Engine::Render::Renderer& inner) : _inner(inner) {}

    bool Open() const { return _open; }
    // Takes effect from the next frame begun.
    void SetOpen(bool open) { _open = open; }

    uint32_t AddMesh(const Engine::Render::Mesh& mesh) override;
    void BeginFrame(glm::ivec2 screenSize) override;
    void Submit(const Engine::Render::RenderFrame& frame) override;
    void EndFrame() override;
    // Whether the frame begun last went through.
    bool FramePassed() const { return _passing; }

private:
    Engine::Render::Renderer& _inner;
    bool _open = true;
    bool _passing = false;
};

}  // namespace BrixelFight
