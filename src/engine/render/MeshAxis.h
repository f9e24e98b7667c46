#pragma once

namespace Engine::Render {

// The axis a capsule or cylinder runs along.
enum class MeshAxis { X, Y, Z };

}  // namespace Engine::Render
