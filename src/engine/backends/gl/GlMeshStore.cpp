/*
 * Checks meshes, uploads them into static GPU buffers and hands out ids for them. Add interleaves
 * positions and normals, records the bounds and the vertex layout, and appends an entry; Find
 * turns an id back into that entry. Entries are not removed before the store is destroyed, so an
 * id stays good for the store's lifetime.
 */
#include "engine/backends/gl/GlMeshStore.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/backends/gl/GlApi.h"

namespace Engine::Render {
namespace {

// Six packed floats, 24 bytes: the position at offset 0 and the normal at 12.
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// Requires whole triangles, one normal per position and indices within the positions: with 4
// positions, index 3 passes and 4 does not.
bool Consistent(const Mesh& mesh) {
    const size_t count = mesh.positions.size();
    return !mesh.Empty() && mesh.indices.size() % 3 == 0 && mesh.normals.size() == count &&
           std::all_of(mesh.indices.begin(), mesh.indices.end(),
                       [count](uint32_t index) { return index < count; });
}

}  // namespace

// Needs the GL context still current.
GlMeshStore::~GlMeshStore() {
    for (Entry& entry : _entries) {
        glDeleteBuffers(1, &entry.vertices);
        glDeleteBuffers(1, &entry.indices);
        glDeleteVertexArrays(1, &entry.vertexArray);
    }
}

uint32_t GlMeshStore::Add(const Mesh& mesh) {
    // An index past the vertices would read outside the buffer on the GPU.
    if (!Consistent(mesh)) {
        // Nothing has been created on the GPU yet, so there is nothing to undo.
        return 0;
    }
    std::vector<Vertex> vertices(mesh.positions.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertices[i] = {mesh.positions[i], mesh.normals[i]};
    }
    Entry entry;
    entry.indexCount = mesh.indices.size();
    // Starts from a real vertex, not the zero default: a mesh spanning x 2 to 5 would otherwise
    // get bounds from 0 to 5.
    entry.boundsMin = entry.boundsMax = mesh.positions.front();
    for (const glm::vec3& position : mesh.positions) {
        entry.boundsMin = glm::min(entry.boundsMin, position);
        entry.boundsMax = glm::max(entry.boundsMax, position);
    }
    glGenVertexArrays(1, &entry.vertexArray);
    glGenBuffers(1, &entry.vertices);
    glGenBuffers(1, &entry.indices);
    glBindVertexArray(entry.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, entry.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound at this point.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Captures the buffer now bound to GL_ARRAY_BUFFER along with the layout.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glBindVertexArray(0);
    _entries.push_back(entry);
    // The size after the append, so the first mesh gets 1 and 0 is free to mean failure.
    return static_cast<uint32_t>(_entries.size());
}

const GlMeshStore::Entry* GlMeshStore::Find(uint32_t id) const {
    if (id == 0 || id > _entries.size()) {
        return nullptr;
    }
    // The pointer holds until the next Add, which may move the entries.
    return &_entries[id - 1];
}

}  // namespace Engine::Render
