#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace Engine::Render {

// Quads written on the CPU each frame and drawn in one call: four vertices a
// quad of float attributes, two triangles each from a shared index list.
class GlQuadBuffer {
public:
    struct Attribute {
        uint32_t location;
        int components;
        size_t offset;
    };

    GlQuadBuffer(size_t vertexBytes, std::initializer_list<Attribute> attributes);
    GlQuadBuffer(const GlQuadBuffer&) = delete;
    GlQuadBuffer& operator=(const GlQuadBuffer&) = delete;
    ~GlQuadBuffer();

    // `vertices` holds 4 * quads vertices of the size given at construction.
    void Draw(const void* vertices, size_t quads);

private:
    void EnsureIndices(size_t quads);

    size_t _vertexBytes;
    size_t _indexedQuads = 0;
    uint32_t _vertexArray = 0;
    uint32_t _vertices = 0;
    uint32_t _indices = 0;
};

}  // namespace Engine::Render
