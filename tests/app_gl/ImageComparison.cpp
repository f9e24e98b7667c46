/*
 * Compares two three-channel images pixel by pixel, counting the failures and painting the diff
 * image in the same pass. The verdict and its description are worked out later from the stored
 * counts, so they need a result made by the comparison. Images of unequal shape get no counts and
 * no diff.
 */
#include "app_gl/ImageComparison.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

namespace WindowTests {

ImageComparison ImageComparison::Of(const Engine::Render::Bitmap& expected,
                                    const Engine::Render::Bitmap& actual) {
    ImageComparison result;
    result.sameSize = expected.width == actual.width && expected.height == actual.height &&
                      expected.channels == 3 && actual.channels == 3 &&
                      expected.pixels.size() == actual.pixels.size();
    if (!result.sameSize) {
        return result;
    }
    result.pixels = static_cast<long>(expected.width) * expected.height;
    // Starting from a copy gives the diff its dimensions and lets the loop read the expected
    // colours from it before overwriting them.
    result.diff = expected;
    for (size_t at = 0; at + 2 < expected.pixels.size(); at += 3) {
        int worst = 0;
        for (size_t channel = 0; channel < 3; ++channel) {
            worst = std::max(worst, std::abs(static_cast<int>(expected.pixels[at + channel]) -
                                             static_cast<int>(actual.pixels[at + channel])));
        }
        uint8_t* out = result.diff.pixels.data() + at;
        if (worst > ChannelTolerance) {
            ++result.failedPixels;
            // The faintest failure, a difference of 6, gives 134. From 127 upwards the red stays
            // at 255.
            out[0] = static_cast<uint8_t>(std::min(255, 128 + worst));
            out[1] = 0;
            out[2] = 0;
        } else {
            // Dividing the sum by 9 gives a third of the average: 90, 90, 90 becomes 270 / 9 = 30.
            const auto grey = static_cast<uint8_t>((out[0] + out[1] + out[2]) / 9);
            std::fill(out, out + 3, grey);
        }
    }
    return result;
}

bool ImageComparison::Passes() const {
    return sameSize &&
           static_cast<double>(failedPixels) <= MaxFailedShare * static_cast<double>(pixels);
}

std::string ImageComparison::Describe() const {
    if (!sameSize) {
        return "the images differ in size";
    }
    return fmt::format(
        "{} of {} pixels ({:.3f}%) differ by more than {}/255 in a channel "
        "(at most {:.1f}% may)",
        failedPixels, pixels, 100.0 * static_cast<double>(failedPixels) / pixels, ChannelTolerance,
        100.0 * MaxFailedShare);
}

}  // namespace WindowTests
