#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

namespace Engine::Render {

// The meshes a renderer was given, each uploaded once: positions and normals
// in one buffer, indices in another, bound by one vertex array.
class GlMeshStore {
public:
    struct Entry {
        uint32_t vertexArray = 0;
        uint32_t vertices = 0;
        uint32_t indices = 0;
        size_t indexCount = 0;
        // Of its positions, in object space.
        glm::vec3 boundsMin{0.0f};
        glm::vec3 boundsMax{0.0f};
    };

    GlMeshStore() = default;
    GlMeshStore(const GlMeshStore&) = delete;
    GlMeshStore& operator=(const GlMeshStore&) = delete;
    ~GlMeshStore();

    // The mesh's id (from 1), or 0 for an empty or inconsistent mesh.
    uint32_t Add(const Mesh& mesh);
    // Empty for 0 or an id it never gave.
    const Entry* Find(uint32_t id) const;

private:
    std::vector<Entry> _entries;
};

}  // namespace Engine::Render
