/*
 * Streams quads from CPU memory to the GPU and draws them as indexed triangles. The constructor
 * records the vertex layout once; Draw then refills the vertex buffer and reuses an index list
 * that grows when a call needs more quads than before.
 */
#include "engine/backends/gl/GlQuadBuffer.h"

#include <vector>

#include "engine/backends/gl/GlApi.h"

namespace Engine::Render {

// The attributes are recorded while the buffers are still empty. That works because they refer to
// the buffer's name, and later glBufferData calls replace the storage under the same name.
GlQuadBuffer::GlQuadBuffer(size_t vertexBytes, std::initializer_list<Attribute> attributes)
    : _vertexBytes(vertexBytes) {
    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_vertices);
    glGenBuffers(1, &_indices);
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
    for (const Attribute& attribute : attributes) {
        glEnableVertexAttribArray(attribute.location);
        glVertexAttribPointer(attribute.location, attribute.components, GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(vertexBytes),
                              reinterpret_cast<const void*>(attribute.offset));
    }
    glBindVertexArray(0);
}

GlQuadBuffer::~GlQuadBuffer() {
    glDeleteBuffers(1, &_vertices);
    glDeleteBuffers(1, &_indices);
    glDeleteVertexArrays(1, &_vertexArray);
}

// The vertex array must be bound, as it holds the index buffer binding written below. With 100
// quads indexed, a call for 101 grows the list to 200 and a call for 500 to 500.
void GlQuadBuffer::EnsureIndices(size_t quads) {
    if (quads <= _indexedQuads) {
        return;
    }
    // Grown in steps so that a frame with a few more quads does not rebuild it.
    _indexedQuads = std::max<size_t>(quads, _indexedQuads * 2);
    std::vector<uint32_t> indices;
    indices.reserve(_indexedQuads * 6);
    for (uint32_t quad = 0; quad < _indexedQuads; ++quad) {
        // Quad 2 starts at vertex 8 and gives 8, 9, 10 and 8, 10, 11, two triangles that share a
        // diagonal.
        const uint32_t first = quad * 4;
        for (const uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) {
            indices.push_back(first + corner);
        }
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), GL_STATIC_DRAW);
}

void GlQuadBuffer::Draw(const void* vertices, size_t quads) {
    if (quads == 0) {
        return;
    }
    // Comes before EnsureIndices, which uploads through this binding.
    glBindVertexArray(_vertexArray);
    EnsureIndices(quads);
    // The vertex array does not restore GL_ARRAY_BUFFER, so it is bound by hand for the upload.
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    // A fresh store each frame: the driver need not wait for last frame's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * _vertexBytes), vertices,
                 GL_STREAM_DRAW);
    // Takes the first quads * 6 indices, however long the list has grown.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

}  // namespace Engine::Render
