/*
 * Tests PNG writing and reading through real files in a temporary directory. Generated images go
 * out through WritePng and back through ReadPng, and must return as three-channel pixels with
 * their colours unchanged. The refusal tests feed in malformed images and damaged files, and look
 * for a telling phrase in the error text that both functions fill in through their last parameter.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/render/PngFile.h"
#include "support/TempDir.h"

namespace {

using Engine::Render::Bitmap;
using Engine::Render::ReadPng;
using Engine::Render::WritePng;

// Fills rows in order with interleaved channels. The three factors make neighbouring columns, rows
// and channels differ, so swapped axes or channels show up. Sums wrap at 256: x 36, y 10, c 3
// gives 532, stored as 20.
Bitmap Gradient(int width, int height, int channels) {
    Bitmap image{width, height, channels, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                image.pixels.push_back(static_cast<uint8_t>(x * 7 + y * 13 + c * 50));
            }
        }
    }
    return image;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // Binary mode keeps the bytes as given; text mode may rewrite line endings on some platforms.
    std::ofstream out{path, std::ios::binary};
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

TEST(PngFileTest, RgbAndRgbaImagesComeBackAsTheirRgb) {
    TestSupport::TempDir dir;
    for (const int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        // Width and height differ and are odd, so swapped sizes or assumed row padding would not
        // pass unnoticed.
        const Bitmap image = Gradient(37, 11, channels);
        const auto path = dir.Path() / "frame.png";
        std::string error;
        ASSERT_TRUE(WritePng(image, path, error)) << error;
        const Bitmap back = ReadPng(path, error);
        ASSERT_FALSE(back.Empty()) << error;
        EXPECT_EQ(back.width, 37);
        EXPECT_EQ(back.height, 11);
        EXPECT_EQ(back.channels, 3);
        for (size_t pixel = 0; pixel < 37 * 11; ++pixel) {
            for (size_t c = 0; c < 3; ++c) {
                // The two sides step differently: for RGBA, pixel 1 starts at byte 3 in what was
                // read and byte 4 in the source. Exact equality also shows that alpha is dropped,
                // not blended in.
                ASSERT_EQ(back.pixels[pixel * 3 + c], image.pixels[pixel * channels + c])
                    << "pixel " << pixel << " channel " << c;
            }
        }
    }
}

TEST(PngFileTest, ImagesThatAreNotRgbOrRgbaAreNotWritten) {
    TestSupport::TempDir dir;
    Bitmap shortData = Gradient(4, 4, 3);
    // 4 * 4 * 3 needs 48 bytes; this leaves 47.
    shortData.pixels.pop_back();
    const Bitmap cases[] = {Gradient(4, 4, 1), Gradient(4, 4, 2), shortData, Bitmap{0, 4, 3, {}}};
    for (const Bitmap& image : cases) {
        std::string error;
        EXPECT_FALSE(WritePng(image, dir.Path() / "bad.png", error));
        EXPECT_NE(error.find("not an RGB or RGBA image"), std::string::npos) << error;
        // A refusal must come before the file is created.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "bad.png"));
    }
    std::string error;
    // The image is good here, but its directory does not exist and is not created for it.
    EXPECT_FALSE(WritePng(Gradient(2, 2, 3), dir.Path() / "missing" / "dir" / "x.png", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

// Files from outside may be anything: each gives one error and an empty image.
TEST(PngFileTest, WhatIsNotAPngOfOursIsRefused) {
    TestSupport::TempDir dir;
    std::string error;
    // A real file serves as the base for the damaged ones, so each differs from a good PNG in one
    // respect.
    ASSERT_TRUE(WritePng(Gradient(16, 16, 3), dir.Path() / "good.png", error));
    std::ifstream in{dir.Path() / "good.png", std::ios::binary};
    const std::vector<uint8_t> good{std::istreambuf_iterator<char>{in}, {}};

    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    // The header's width set to 100000 (big-endian, right after "IHDR").
    std::vector<uint8_t> huge = good;
    // Offset 16 follows the 8-byte signature, the 4-byte chunk length and the 4 letters of the
    // chunk type; 100000 is 0x000186A0. The chunk's checksum is left as it was, yet the error
    // expected is the one about size.
    huge[16] = 0x00;
    huge[17] = 0x01;
    huge[18] = 0x86;
    huge[19] = 0xA0;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, "no PNG signature"},
        {"empty.png", {}, "no PNG signature"},
        {"truncated.png", truncated, "not a PNG"},
        {"huge.png", huge, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir.Path() / c.name, c.bytes);
        // Cleared so that a message from the previous case cannot satisfy the search below.
        error.clear();
        EXPECT_TRUE(ReadPng(dir.Path() / c.name, error).Empty());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    error.clear();
    EXPECT_TRUE(ReadPng(dir.Path() / "absent.png", error).Empty());
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

}  // namespace
