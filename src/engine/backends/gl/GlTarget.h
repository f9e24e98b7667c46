#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/render/Bitmap.h"
#include "engine/ui/Rect.h"

namespace Engine::Render {

// The offscreen picture frames are drawn into: multisampled colour and depth of
// one size, resolved into a plain RGBA texture that is read back and presented.
// Sized on demand, so a lower quality level draws fewer pixels.
class GlTarget {
public:
    // Four samples smooth every edge; the driver may offer fewer.
    static constexpr int kWantedSamples = 4;

    GlTarget() = default;
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;
    ~GlTarget();

    // Makes the target `size` pixels (kept when it already is) and draws into it.
    void BindAt(glm::ivec2 size);
    // Averages the samples of what was drawn into the picture that is read and presented.
    void Resolve() const;
    glm::ivec2 Size() const { return _size; }
    // Samples per pixel of the drawn target (1 when the driver has no multisampling).
    int Samples() const { return _samples; }
    // RGB, rows from the top; empty before the target has a size.
    Bitmap Read() const;
    // Scales the picture into `rect` of the window's framebuffer (pixels, origin
    // bottom left) after clearing that framebuffer to black.
    void PresentInto(glm::ivec2 drawableSize, const Ui::Rect& rect) const;

private:
    void Release();
    void CreateResolved(glm::ivec2 size);
    void CreateMultisampled(glm::ivec2 size);

    glm::ivec2 _size{0};
    int _samples = 1;
    // What is drawn into: multisampled renderbuffers (0 without multisampling, when
    // drawing goes straight into the resolved picture).
    uint32_t _drawFramebuffer = 0;
    uint32_t _drawColor = 0;
    uint32_t _drawDepth = 0;
    // The resolved picture.
    uint32_t _framebuffer = 0;
    uint32_t _color = 0;
    uint32_t _depth = 0;
};

}  // namespace Engine::Render
