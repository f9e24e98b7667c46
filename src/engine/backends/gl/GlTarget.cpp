/*
 * Owns the offscreen picture a frame is drawn into, and copies it out to memory or to the window.
 * BindAt makes or reuses the storage and binds it for drawing; Resolve then averages a
 * multisampled picture into the plain texture, which is what Read and PresentInto use. Resolve
 * must therefore come between drawing and either of them, or they see an older picture. With a
 * single sample, drawing goes straight into the texture and Resolve has nothing to do.
 */
#include "engine/backends/gl/GlTarget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backends/gl/GlApi.h"

namespace Engine::Render {

GlTarget::~GlTarget() {
    Release();
}

// GL ignores the name 0 when deleting, so this also works on a target that was never made or is
// only partly filled. Zeroing the names matters: a _framebuffer of 0 is how the other methods know
// that there is no picture.
void GlTarget::Release() {
    glDeleteFramebuffers(1, &_drawFramebuffer);
    glDeleteRenderbuffers(1, &_drawColor);
    glDeleteRenderbuffers(1, &_drawDepth);
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteTextures(1, &_color);
    glDeleteRenderbuffers(1, &_depth);
    _drawFramebuffer = _drawColor = _drawDepth = 0;
    _framebuffer = _color = _depth = 0;
    _size = {0, 0};
    _samples = 1;
}

// Reads _samples to decide on the depth buffer, so the count must be chosen before this runs.
void GlTarget::CreateResolved(glm::ivec2 size) {
    glGenTextures(1, &_color);
    glBindTexture(GL_TEXTURE_2D, _color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // The texture has no mipmaps, and GL's default minifying filter would need them for it to be
    // sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    if (_samples == 1) {
        // Without multisampling the picture is drawn into directly and needs its own depth.
        glGenRenderbuffers(1, &_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, _depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    }
}

void GlTarget::CreateMultisampled(glm::ivec2 size) {
    glGenRenderbuffers(1, &_drawColor);
    glBindRenderbuffer(GL_RENDERBUFFER, _drawColor);
    // Colour and depth take the same sample count; a framebuffer whose attachments differ in it is
    // incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, size.x, size.y);
    glGenRenderbuffers(1, &_drawDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, _drawDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH_COMPONENT24, size.x,
                                     size.y);
    glGenFramebuffers(1, &_drawFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _drawFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _drawColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _drawDepth);
}

void GlTarget::BindAt(glm::ivec2 size) {
    if (size != _size || _framebuffer == 0) {
        // Must come before the sample count is chosen, because it resets _samples to 1.
        Release();
        GLint maxSamples = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // A driver that offers fewer samples than wanted gets its own maximum; a result of 1 turns
        // multisampling off.
        _samples = std::clamp(maxSamples, 1, kWantedSamples);
        CreateResolved(size);
        if (_samples > 1) {
            CreateMultisampled(size);
        }
        _size = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _samples > 1 ? _drawFramebuffer : _framebuffer);
    glViewport(0, 0, _size.x, _size.y);
}

void GlTarget::Resolve() const {
    if (_drawFramebuffer == 0) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _drawFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _framebuffer);
    // Blits and clears obey the scissor box, so one left on by earlier drawing would crop the
    // copy.
    glDisable(GL_SCISSOR_TEST);
    // A multisampled source must be copied between rectangles of equal size, so any scaling waits
    // for PresentInto.
    glBlitFramebuffer(0, 0, _size.x, _size.y, 0, 0, _size.x, _size.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

Bitmap GlTarget::Read() const {
    Bitmap image;
    if (_framebuffer == 0) {
        return image;
    }
    image.width = _size.x;
    image.height = _size.y;
    image.channels = 3;
    // Widened before multiplying, so that a large picture does not overflow int.
    image.pixels.resize(static_cast<size_t>(_size.x) * _size.y * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    // The default alignment of 4 pads rows: at 101 pixels wide, 303 bytes would become 304 and the
    // read would run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _size.x, _size.y, GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL gives the bottom row first.
    const size_t stride = static_cast<size_t>(_size.x) * 3;
    std::vector<uint8_t> row(stride);
    // Swaps rows from the outside in; with 5 rows, 0 and 4 then 1 and 3 change places, and the
    // middle one stays.
    for (int top = 0, bottom = _size.y - 1; top < bottom; ++top, --bottom) {
        std::memcpy(row.data(), image.Row(top), stride);
        std::memcpy(image.Row(top), image.Row(bottom), stride);
        std::memcpy(image.Row(bottom), row.data(), stride);
    }
    return image;
}

void GlTarget::PresentInto(glm::ivec2 drawableSize, const Ui::Rect& rect) const {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableSize.x, drawableSize.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Clears before the early return, so the window turns black even when there is no picture to
    // show.
    glClear(GL_COLOR_BUFFER_BIT);
    if (_framebuffer == 0 || rect.size.x <= 0.0f || rect.size.y <= 0.0f) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    const glm::vec2 max = rect.Max();
    // Each edge is rounded by itself to a whole pixel: edges at 10.4 and 90.6 land on 10 and 91.
    glBlitFramebuffer(0, 0, _size.x, _size.y, static_cast<GLint>(std::lround(rect.min.x)),
                      static_cast<GLint>(std::lround(rect.min.y)),
                      static_cast<GLint>(std::lround(max.x)),
                      static_cast<GLint>(std::lround(max.y)), GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

}  // namespace Engine::Render
