#pragma once

#include <cstdint>

#include "engine/render/Bitmap.h"

namespace Engine::Render {

// An atlas image on the GPU, filtered linearly: one channel as red, four as
// RGBA. Row 0 of the bitmap (its top) lands at t = 0, so atlas coordinates
// with v down sample it as they are.
class GlTexture {
public:
    explicit GlTexture(const Bitmap& image);
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    ~GlTexture();

    void Bind(int unit) const;

private:
    uint32_t _id = 0;
};

}  // namespace Engine::Render
