/*
 * Checks the comparison on small flat images whose bytes are changed by known amounts, so that the
 * expected counts and diff colours can be worked out by hand. The cases sit on both sides of the
 * two limits, and mismatched shapes are covered separately.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app_gl/ImageComparison.h"

namespace {

using Engine::Render::Bitmap;
using WindowTests::ImageComparison;

Bitmap Flat(int width, int height, uint8_t value) {
    return {width, height, 3, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3, value)};
}

// A difference of 5 in all 10000 pixels fails none, while 6 fails each changed pixel. Ten failures
// still pass and eleven do not; the -6 row shows that the sign of the difference is ignored.
TEST(ImageComparison, FailsPixelsPastTheChannelToleranceAndImagesPastTheShare) {
    struct Case {
        int changedPixels;
        int channelDelta;
        bool passes;
        long failed;
    };
    // 100 x 100: 0.1% is 10 pixels.
    for (const Case& c : {Case{10000, 5, true, 0}, Case{1, 6, true, 1}, Case{10, 6, true, 10},
                          Case{11, 6, false, 11}, Case{11, -6, false, 11}, Case{0, 0, true, 0}}) {
        const Bitmap expected = Flat(100, 100, 100);
        Bitmap actual = expected;
        for (int i = 0; i < c.changedPixels; ++i) {
            // One channel of each changed pixel (green): any channel counts.
            actual.pixels[static_cast<size_t>(i) * 3 + 1] =
                static_cast<uint8_t>(100 + c.channelDelta);
        }
        const ImageComparison result = ImageComparison::Of(expected, actual);
        EXPECT_EQ(result.Passes(), c.passes) << c.changedPixels << " by " << c.channelDelta;
        EXPECT_EQ(result.failedPixels, c.failed) << c.changedPixels << " by " << c.channelDelta;
    }
}

TEST(ImageComparison, MarksFailedPixelsInTheDiff) {
    const Bitmap expected = Flat(4, 2, 90);
    Bitmap actual = expected;
    // The red byte of pixel 5. It differs by 160, and 128 + 160 is capped at 255.
    actual.pixels[3 * 5] = 250;
    const ImageComparison result = ImageComparison::Of(expected, actual);
    ASSERT_EQ(result.diff.pixels.size(), expected.pixels.size());
    EXPECT_EQ(result.diff.pixels[3 * 5], 255);
    EXPECT_EQ(result.diff.pixels[3 * 5 + 1], 0);
    // Passed pixels are the expected image, dimmed.
    EXPECT_EQ(result.diff.pixels[0], 30);
}

TEST(ImageComparison, ImagesOfAnotherSizeNeverPass) {
    // Both images hold 24 bytes, so the byte count alone could not tell them apart.
    EXPECT_FALSE(ImageComparison::Of(Flat(4, 2, 9), Flat(2, 4, 9)).Passes());
    EXPECT_FALSE(ImageComparison::Of(Flat(4, 2, 9), Bitmap{}).Passes());
    EXPECT_EQ(ImageComparison::Of(Flat(4, 2, 9), Flat(4, 3, 9)).Describe(),
              "the images differ in size");
}

}  // namespace
