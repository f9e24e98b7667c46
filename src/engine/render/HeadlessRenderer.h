#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/FrameStats.h"
#include "engine/render/Renderer.h"

namespace Engine::Render {

// Draws nothing and counts what each frame asked for: what tests, benchmarks
// and the headless game run with.
class HeadlessRenderer : public Renderer {
public:
    uint32_t AddMesh(const Mesh& mesh) override;
    void BeginFrame(glm::ivec2 screenSize) override;
    void Submit(const RenderFrame& frame) override;
    void EndFrame() override;

    // The last frame that ended (zeros before the first).
    const FrameStats& LastFrame() const { return _lastFrame; }
    size_t FramesEnded() const { return _framesEnded; }
    size_t MeshCount() const { return _meshTriangles.size(); }

private:
    // Triangle counts stand in for the meshes themselves: nothing here draws.
    std::vector<size_t> _meshTriangles;
    FrameStats _current;
    FrameStats _lastFrame;
    size_t _framesEnded = 0;
    bool _inFrame = false;
};

}  // namespace Engine::Render
