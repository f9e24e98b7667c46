#pragma once

#include <string>

#include "engine/render/Bitmap.h"

namespace WindowTests {

// Two RGB frames compared as the golden images are: a pixel fails when any
// channel differs by more than ChannelTolerance; the pair fails when more than
// MaxFailedShare of the pixels fail, or the sizes differ.
struct ImageComparison {
    static constexpr int ChannelTolerance = 5;
    static constexpr double MaxFailedShare = 0.001;

    static ImageComparison Of(const Engine::Render::Bitmap& expected,
                              const Engine::Render::Bitmap& actual);

    bool sameSize = false;
    long failedPixels = 0;
    long pixels = 0;
    // The expected image dimmed to grey, failed pixels in red (brighter for a
    // bigger difference); empty when the sizes differ.
    Engine::Render::Bitmap diff;

    bool Passes() const;
    std::string Describe() const;
};

}  // namespace WindowTests
