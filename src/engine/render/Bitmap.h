#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine::Render {

// Pixels in memory, rows from the top: one channel (coverage or distance), three
// (RGB, as frames are read back) or four (RGBA, premultiplied alpha).
struct Bitmap {
    int width = 0;
    int height = 0;
    int channels = 1;
    std::vector<uint8_t> pixels;

    bool Empty() const { return pixels.empty(); }
    uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width * channels; }
    const uint8_t* Row(int y) const {
        return pixels.data() + static_cast<size_t>(y) * width * channels;
    }
};

}  // namespace Engine::Render
