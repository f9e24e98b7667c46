/*
 * Builds glyph atlases from the default font and checks their pixels, their metrics, the reasons
 * given for refusal and their stored form. The pixel tests turn a glyph's texture coordinates into
 * pixel positions and read the distance field there. The metrics tests compare atlases of two
 * heights with each other, and one atlas with the font metrics the engine loads. The cache tests
 * compare atlases through their encoded bytes, using a fresh temporary folder so that the files in
 * it are known.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backends/gl/atlas/GlyphAtlas.h"
#include "engine/text/FontMetrics.h"
#include "support/TempDir.h"

namespace {

using Engine::Render::Bitmap;
using Engine::Render::GlyphAtlas;

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. After a
// failure the caller still receives null, so it has to check before dereferencing.
std::unique_ptr<GlyphAtlas> BuildDefault(int pixelHeight) {
    std::string error;
    auto atlas = GlyphAtlas::Build(GlyphAtlas::DefaultFont(), pixelHeight, error);
    EXPECT_NE(atlas, nullptr) << error;
    return atlas;
}

// The cast truncates: 0.5 across a width of 512 gives pixel 256. A coordinate of 1.0 gives the
// width itself, which is fine as the exclusive end of a box but is one past the last pixel to
// read.
glm::ivec2 ToPixel(const Bitmap& image, glm::vec2 uv) {
    return {static_cast<int>(uv.x * static_cast<float>(image.width)),
            static_cast<int>(uv.y * static_cast<float>(image.height))};
}

// Indexes the row by x alone, so it holds for one byte per pixel, and both coordinates must be
// below 1.0.
uint8_t CoverageAt(const Bitmap& image, glm::vec2 uv) {
    const glm::ivec2 p = ToPixel(image, uv);
    return image.Row(p.y)[p.x];
}

TEST(GlyphAtlasTest, HoldsTheDistanceFieldOfEachGlyphInItsOwnBox) {
    auto atlas = BuildDefault(32);
    ASSERT_NE(atlas, nullptr);
    const Bitmap& image = atlas->Image();
    ASSERT_TRUE(atlas->IsDistanceField());
    EXPECT_GT(atlas->DistanceSpread(), 0.0f);
    EXPECT_EQ(image.channels, 1);
    // One byte per pixel with no padding between rows.
    EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height);
    EXPECT_GT(atlas->Ascent(), 0.5f);
    EXPECT_LT(atlas->Ascent(), 1.0f);

    // Inside the stroke of an "I" reads inside, the hole of an "O" outside, and
    // the box's corners are beyond the outline.
    const auto centre = [](const GlyphAtlas::Glyph& g) { return (g.uvMin + g.uvMax) * 0.5f; };
    const GlyphAtlas::Glyph& stem = atlas->Find(U'I');
    // The two limits leave a gap: a reading of 130, neither clearly inside nor clearly outside,
    // would satisfy neither.
    EXPECT_GT(CoverageAt(image, centre(stem)), 160);
    EXPECT_LT(CoverageAt(image, stem.uvMin), 100);
    EXPECT_LT(CoverageAt(image, centre(atlas->Find(U'O'))), 100);

    std::vector<char32_t> drawn;
    // Runs over the 94 printable ASCII characters that leave a mark. The space is left out because
    // its box is empty, and it is checked on its own below.
    for (char32_t c = U'!'; c <= U'~'; ++c) {
        drawn.push_back(c);
    }
    for (char32_t c : {U'\u00E9', U'\u00DF', U'\u00D7', U'\u2026', U'\u2605', U'\uFFFD'}) {
        drawn.push_back(c);
    }
    std::vector<std::pair<glm::ivec2, glm::ivec2>> boxes;
    for (char32_t c : drawn) {
        const GlyphAtlas::Glyph& g = atlas->Find(c);
        SCOPED_TRACE(static_cast<uint32_t>(c));
        // Find returns a reference, so comparing addresses asks whether two code points share one
        // glyph object. A code point the atlas lacks gets the shared fallback, which is what
        // U+4E2D yields here.
        EXPECT_NE(&g, &atlas->Find(U'\u4E2D')) << "has its own glyph";
        EXPECT_GT(g.advance, 0.0f);
        EXPECT_GT(g.size.x, 0.0f);
        EXPECT_GT(g.size.y, 0.0f);
        EXPECT_GE(g.uvMin.x, 0.0f);
        EXPECT_GE(g.uvMin.y, 0.0f);
        EXPECT_LE(g.uvMax.x, 1.0f);
        EXPECT_LE(g.uvMax.y, 1.0f);
        boxes.emplace_back(ToPixel(image, g.uvMin), ToPixel(image, g.uvMax));
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            // Two boxes are apart if one ends at or before the other's start on either axis. Ends
            // are exclusive, so a box ending at x = 10 and one starting at x = 10 may touch.
            const bool apart =
                boxes[i].second.x <= boxes[j].first.x || boxes[j].second.x <= boxes[i].first.x ||
                boxes[i].second.y <= boxes[j].first.y || boxes[j].second.y <= boxes[i].first.y;
            EXPECT_TRUE(apart) << "glyphs " << i << " and " << j << " overlap";
        }
    }

    const GlyphAtlas::Glyph& space = atlas->Find(U' ');
    // A space moves the pen but has nothing to draw.
    EXPECT_GT(space.advance, 0.0f);
    EXPECT_EQ(space.size, glm::vec2(0.0f));
    EXPECT_EQ(&atlas->Find(U'\u4E2D'), &atlas->Find(U'\U0010FFFF'));
    // The fallback shows the question mark's picture, so its texture coordinates match those of
    // '?'.
    EXPECT_EQ(atlas->Find(U'\u4E2D').uvMin, atlas->Find(U'?').uvMin);
    EXPECT_LT(atlas->Kerning(U'A', U'V'), 0.0f);
    EXPECT_EQ(atlas->Kerning(U'A', U'\u4E2D'), 0.0f);
}

TEST(GlyphAtlasTest, MetricsInEmsDoNotDependOnThePixelHeight) {
    auto small = BuildDefault(16);
    auto large = BuildDefault(48);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_NEAR(small->Ascent(), large->Ascent(), 1e-4f);
    EXPECT_NEAR(small->EmSize(), large->EmSize(), 1e-4f);
    EXPECT_GT(large->EmSize(), large->Ascent());
    EXPECT_LT(large->EmSize(), 1.0f);
    for (char32_t c : {U'M', U'i', U'W', U' '}) {
        EXPECT_NEAR(small->Find(c).advance, large->Find(c).advance, 0.01f);
    }
    // The glyph box (outline plus the field's margin) grows with the margin only.
    const GlyphAtlas::Glyph& m = large->Find(U'M');
    // The margin lies on both sides of the outline, so twice the spread comes off. The tolerance
    // is wide because one pixel at height 16 is already 0.0625 of that height.
    EXPECT_NEAR(m.size.x - 2.0f * large->DistanceSpread(),
                small->Find(U'M').size.x - 2.0f * small->DistanceSpread(), 0.1f);
}

// The engine lays text out from the committed metrics file and the renderer
// draws each glyph from its atlas at the pen laid out: the two must read the
// same font alike, or glyphs land beside their places (a new font package
// means `make font-metrics`). At the renderer's pixel height they are the same
// floats, so text lands on the very pixels the atlas's own metrics put it.
TEST(GlyphAtlasTest, TheEnginesFontMetricsAreTheAtlasFontsOwn) {
    auto atlas = BuildDefault(48);
    std::string error;
    const auto font = Engine::FontMetrics::Load(Engine::FontMetrics::DefaultPath, error);
    ASSERT_NE(atlas, nullptr);
    ASSERT_NE(font, nullptr) << error;
    EXPECT_EQ(font->Ascent(), atlas->Ascent());
    const std::vector<char32_t> codePoints = font->CodePoints();
    // The address of the fallback glyph, against which each code point below is compared.
    const GlyphAtlas::Glyph* missing = &atlas->Find(U'􏿿');
    // The counter is 32 bits wide, so it can pass 0xFFFF and end the loop; a 16-bit one would wrap
    // to zero and never finish.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        // Binary search needs the code points in ascending order.
        const bool inMetrics = std::binary_search(codePoints.begin(), codePoints.end(), c);
        // The question mark is excepted because its own glyph may be the fallback, in which case
        // the address would wrongly report it as missing. ASSERT stops at the first mismatch
        // instead of printing thousands.
        ASSERT_EQ(inMetrics, &atlas->Find(c) != missing || c == U'?')
            << std::hex << static_cast<uint32_t>(c);
    }
    for (char32_t left : codePoints) {
        ASSERT_EQ(font->Advance(left), atlas->Find(left).advance)
            << std::hex << static_cast<uint32_t>(left);
        // Kerning depends on order, so both (left, right) and (right, left) are compared.
        for (char32_t right : codePoints) {
            ASSERT_EQ(font->Kerning(left, right), atlas->Kerning(left, right))
                << std::hex << static_cast<uint32_t>(left) << " " << static_cast<uint32_t>(right);
        }
    }
}

TEST(GlyphAtlasTest, RefusesWhatIsNotAUsableFontWithOneReason) {
    TestSupport::TempDir dir;
    const auto garbage = dir.Path() / "garbage.ttf";
    std::ofstream(garbage) << std::string(4096, 'x');
    const auto empty = dir.Path() / "empty.ttf";
    // Braces are needed to create the file: with parentheses this would be read as the declaration
    // of a variable named empty.
    std::ofstream{empty};

    struct Case {
        std::filesystem::path font;
        int pixelHeight;
        std::string reason;
    };
    // A directory counts as no font file, just like a missing path. The heights cover zero, a
    // negative, the first value above the limit and one far beyond it.
    const std::vector<Case> cases = {
        {dir.Path() / "missing.ttf", 32, "no such font file"},
        {dir.Path(), 32, "no such font file"},
        {garbage, 32, "is not a font"},
        {empty, 32, "is not a font"},
        {GlyphAtlas::DefaultFont(), 0, "outside"},
        {GlyphAtlas::DefaultFont(), -40, "outside"},
        {GlyphAtlas::DefaultFont(), GlyphAtlas::MaxPixelHeight + 1, "outside"},
        {GlyphAtlas::DefaultFont(), 1 << 30, "outside"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(GlyphAtlas::Build(c.font, c.pixelHeight, error), nullptr) << c.font;
        // The message must name the font's path as well as the reason.
        EXPECT_NE(error.find(c.font.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Binary mode keeps the bytes as they are on disk, which the comparison of cache files needs. A
// file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path OnlyFileIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        files.push_back(entry.path());
    }
    EXPECT_EQ(files.size(), 1u);
    // An empty folder has already failed the check above; calling front on an empty vector would
    // be undefined, so an empty path is returned instead.
    return files.empty() ? std::filesystem::path() : files.front();
}

TEST(GlyphAtlasTest, TheCachedAtlasIsTheBuiltOneByteForByte) {
    TestSupport::TempDir cache;
    const auto built = BuildDefault(24);
    ASSERT_NE(built, nullptr);
    std::string error;
    // The first call builds and stores, the second reads what was stored.
    for (int round = 0; round < 2; ++round) {
        const auto cached = GlyphAtlas::Cached(GlyphAtlas::DefaultFont(), 24, cache.Path(), error);
        ASSERT_NE(cached, nullptr) << error;
        // Both sides are encoded under the same key, because the key is part of what is stored and
        // a different one would make equal atlases differ.
        EXPECT_EQ(cached->Encode("k"), built->Encode("k")) << "round " << round;
    }
    const std::filesystem::path stored = OnlyFileIn(cache.Path());
    // Another size is another file, never the first one's glyphs.
    const auto larger = GlyphAtlas::Cached(GlyphAtlas::DefaultFont(), 32, cache.Path(), error);
    ASSERT_NE(larger, nullptr) << error;
    EXPECT_EQ(larger->Encode("k"), BuildDefault(32)->Encode("k"));
    EXPECT_TRUE(std::filesystem::exists(stored));
}

TEST(GlyphAtlasTest, ADamagedCacheFileIsRebuiltAndRewritten) {
    const auto built = BuildDefault(24);
    ASSERT_NE(built, nullptr);
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything. Each
        // takes the good bytes by value and returns the damaged ones.
        std::string (*damage)(std::string);
    };
    const Case cases[] = {
        {"truncated", [](std::string b) { return b.substr(0, b.size() / 2); }},
        {"cut inside the header", [](std::string b) { return b.substr(0, 10); }},
        {"empty", [](std::string) { return std::string(); }},
        {"one pixel flipped",
         [](std::string b) {
             // XOR with a nonzero value changes the byte whatever it held, so this case cannot
             // turn out to be undamaged.
             b[b.size() - 100] ^= 0x5A;
             return b;
         }},
        {"a byte too many", [](std::string b) { return b + "x"; }},
        {"wrong magic",
         [](std::string b) {
             b[0] = 'Z';
             return b;
         }},
        {"key length huge",
         [](std::string b) {
             // Read as an unsigned 32-bit number in either byte order, four 0xFF bytes give
             // 4294967295, far more than the file holds.
             b[8] = b[9] = b[10] = b[11] = '\xFF';
             return b;
         }},
        {"larger than any atlas",
         [](std::string b) {
             // Pads the file with zeros to 20 MiB, or 20971520 bytes.
             b.resize(20u * 1024u * 1024u, '\0');
             return b;
         }},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps one case's damage from the next and leaves a single
        // file for OnlyFileIn to find.
        TestSupport::TempDir cache;
        std::string error;
        ASSERT_NE(GlyphAtlas::Cached(GlyphAtlas::DefaultFont(), 24, cache.Path(), error), nullptr);
        const std::filesystem::path file = OnlyFileIn(cache.Path());
        const std::string good = ReadAll(file);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.damage(good);

        const auto again = GlyphAtlas::Cached(GlyphAtlas::DefaultFont(), 24, cache.Path(), error);
        ASSERT_NE(again, nullptr) << c.name << ": " << error;
        EXPECT_EQ(again->Encode("k"), built->Encode("k")) << c.name;
        // The repaired file must match the first one exactly, so building and storing have to give
        // the same bytes on every run.
        EXPECT_EQ(ReadAll(file), good) << c.name;
    }
}

TEST(GlyphAtlasTest, DecodeRefusesBytesStoredUnderAnotherKey) {
    const auto built = BuildDefault(24);
    ASSERT_NE(built, nullptr);
    const std::string bytes = built->Encode("font a|24");
    EXPECT_NE(GlyphAtlas::Decode(bytes, "font a|24"), nullptr);
    // The key differs in one character only, the last digit, and that is enough for a refusal.
    EXPECT_EQ(GlyphAtlas::Decode(bytes, "font a|25"), nullptr);
    EXPECT_EQ(GlyphAtlas::Decode(bytes, ""), nullptr);
}

}  // namespace
