/*
 * Uploads a bitmap into a GL texture at construction and deletes it with the object; Bind puts it
 * on a texture unit for drawing. A bitmap whose size, channels and byte count disagree becomes one
 * clear texel, so the object is usable either way.
 */
#include "engine/backends/gl/GlTexture.h"

#include "engine/backends/gl/GlApi.h"

namespace Engine::Render {

GlTexture::GlTexture(const Bitmap& image) {
    glGenTextures(1, &_id);
    glBindTexture(GL_TEXTURE_2D, _id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are tightly packed. GL's default alignment of 4 would step 8 bytes per row for a
    // one-channel image 5 wide, reading past the end.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const size_t expected = static_cast<size_t>(image.width) * image.height * image.channels;
    // glTexImage2D trusts the size it is given, so the byte count must match first.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected ||
        (image.channels != 1 && image.channels != 4)) {
        // A transparent texel: whatever samples it draws nothing.
        const uint8_t clear[4] = {0, 0, 0, 0};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
        return;
    }
    const bool single = image.channels == 1;
    glTexImage2D(GL_TEXTURE_2D, 0, single ? GL_R8 : GL_RGBA8, image.width, image.height, 0,
                 single ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
}

GlTexture::~GlTexture() {
    glDeleteTextures(1, &_id);
}

void GlTexture::Bind(int unit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, _id);
}

}  // namespace Engine::Render
