#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

namespace Engine::Render {

// The one drawing interface; game logic fills frames and never sees a backend.
//
// What every backend does with a frame:
// - AddMesh keeps its own copy of the mesh and returns a non-zero id; an empty
//   mesh is refused with id 0, and draws naming id 0 or an unknown id are
//   skipped (counted, never a crash).
// - BeginFrame(screen size) starts a frame; Submit may be called several times
//   before EndFrame and its lists add up; each submission's camera is used for
//   its own meshes and particles. Submit or EndFrame outside a frame, or a
//   second BeginFrame before EndFrame, logs one error and is ignored.
// - On EndFrame, in this order: the sky of the frame's first submission (its
//   gradient behind everything); the lit meshes with depth test (hemisphere
//   ambient, one directional light, rim, fog toward the fog colour); the blob
//   shadows over the ground; particle quads blended without writing depth;
//   the world texts; then the screen UI over everything, in submission order,
//   with premultiplied alpha.
// - Submit borrows the frame: the caller keeps it alive and unchanged until
//   EndFrame, and nothing submitted is used after it: the next frame starts empty.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual uint32_t AddMesh(const Mesh& mesh) = 0;
    virtual void BeginFrame(glm::ivec2 screenSize) = 0;
    virtual void Submit(const RenderFrame& frame) = 0;
    virtual void EndFrame() = 0;
};

}  // namespace Engine::Render
