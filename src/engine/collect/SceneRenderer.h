#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/RenderFrame.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeRenderer.h"

namespace Engine {
class FrameLoop;
class Scene;
}  // namespace Engine

namespace Engine::Render {

// Turns what a scene shows into one RenderFrame and draws it through a
// Renderer, whichever backend that is:
// - the camera: the main camera's pose as its brain left it in the late
//   update, its field of view and clip planes, the screen's aspect; without a
//   main camera in the scene nothing of the world is drawn, only sky and UI;
// - the sky and the hemisphere ambient from the render settings (the frame's
//   own sky when no sky material is installed);
// - every enabled ShapeRenderer of an active object, its mesh built once per
//   distinct shape and kept for this renderer; every BlobShadow;
// - the particles of every enabled system in the world, through the
//   system's simulation space, with its blend and their rotation;
// - every TextMesh as world text;
// - the screen UI as UiCollector orders it.
// Parts, particles and texts of alpha 0 add nothing.
class SceneRenderer {
public:
    // The frame's size in pixels; the UI is laid out against the platform's
    // screen, so the two should agree.
    using ScreenSize = std::function<glm::ivec2()>;
    // Renderers keep every mesh they are given, so a part whose size changes
    // every frame would grow them without end: past this many distinct shapes
    // new ones draw nothing (one error line says so). Animate a part's size
    // through its object's scale instead.
    static constexpr size_t MaxShapes = 1024;

    explicit SceneRenderer(Renderer& renderer);

    // Fills `frame` (its storage reused) with what the scene shows now.
    void Collect(const Scene& scene, glm::ivec2 screenSize, RenderFrame& frame);
    // Collects into LastFrame, then BeginFrame, Submit, EndFrame.
    void Draw(const Scene& scene, glm::ivec2 screenSize);
    const RenderFrame& LastFrame() const { return _frame; }
    // Distinct shapes met so far, refused ones included.
    size_t CachedMeshes() const { return _meshes.size(); }

    // Draws the runtime's scene in each frame's render phase through that
    // renderer, at the size `screenSize` gives then (empty: the platform's
    // screen). The runtime keeps the collector; the renderer must outlive the
    // runtime's frames.
    static SceneRenderer& Install(FrameLoop& loop, Renderer& renderer, ScreenSize screenSize = {});

private:
    struct CachedMesh {
        uint32_t id = 0;
        glm::vec3 boundsMin{0.0f};
        glm::vec3 boundsMax{0.0f};
    };

    const CachedMesh& MeshFor(const ShapeRenderer& shape);
    void CollectWorld(const Scene& scene, RenderFrame& frame);

    Renderer& _renderer;
    std::map<ShapeRenderer::MeshKey, CachedMesh> _meshes;
    bool _toldFull = false;
    RenderFrame _frame;
};

}  // namespace Engine::Render
