/*
 * Renders a fixed set of characters from one font with FreeType, packs them into a single-channel
 * image and answers lookups of glyphs and kerning. Build checks the file, opens the face, renders,
 * packs, copies the pixels and then sorts the tables, which Find and Kerning search by halving.
 * Lengths are stored as fractions of the font's line height, so a user multiplies by the line
 * height wanted. Glyphs are distance fields where FreeType supports them and plain coverage
 * otherwise. Failures return null with a message.
 */
#include "engine/backends/gl/atlas/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <system_error>

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

namespace Engine::Render {

namespace {

constexpr uintmax_t kMaxFontBytes = 32u * 1024u * 1024u;
constexpr int kMaxImageSide = 4096;
// Empty texels between glyphs, so that filtering never reads a neighbour.
constexpr int kGlyphGap = 1;

// What the screens write beyond ASCII and the Latin-1 letters: dashes, quotes,
// ellipsis, currency, arrows and a few marks.
constexpr char32_t kExtraSymbols[] = {U'\u2013', U'\u2014', U'\u2018', U'\u2019', U'\u201C',
                                      U'\u201D', U'\u2022', U'\u2026', U'\u20AC', U'\u2122',
                                      U'\u2190', U'\u2191', U'\u2192', U'\u2193', U'\u2605',
                                      U'\u2665', U'\u2713', U'\uFFFD'};

// The control characters 0x7F to 0x9F are left out. That makes 95 + 96 + 18 = 209 code points,
// none twice, so each gets at most one entry in the sorted table.
std::vector<char32_t> WantedCodePoints() {
    std::vector<char32_t> wanted;
    for (char32_t c = 0x20; c <= 0x7E; ++c) {
        wanted.push_back(c);
    }
    for (char32_t c = 0xA0; c <= 0xFF; ++c) {
        wanted.push_back(c);
    }
    wanted.insert(wanted.end(), std::begin(kExtraSymbols), std::end(kExtraSymbols));
    return wanted;
}

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
// A face belongs to its library and has to be released first. Build declares the face handle after
// the library handle, so destruction runs in that order.
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;
using FaceHandle = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// One glyph's pixels before packing, with its metrics in pixels.
struct Rendered {
    char32_t codePoint = 0;
    // The font's own glyph number, kept because kerning is looked up by it and not by code point.
    FT_UInt index = 0;
    Bitmap pixels;
    // Distance from the pen to the left column, and below it from the baseline up to the top row;
    // both stay 0 for glyphs without an outline.
    int left = 0;
    int top = 0;
    float advance = 0.0f;
    // Top left texel in the atlas image, filled in by PackShelves.
    glm::ivec2 place{0};
};

// Gives none when the font lacks the character or rendering fails; a glyph without an outline is
// still returned, with its advance and no pixels.
std::optional<Rendered> RenderGlyph(FT_Face face, char32_t codePoint, FT_Render_Mode mode) {
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    // Index 0 is the font's missing-glyph shape, which would otherwise be stored as if it were the
    // character.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) != 0) {
        return std::nullopt;
    }
    FT_GlyphSlot slot = face->glyph;
    Rendered glyph;
    glyph.codePoint = codePoint;
    glyph.index = index;
    // The advance is 16.16 fixed point: 819200 stands for 12.5 pixels.
    glyph.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
    // Outlines with no area (the space) have nothing to render.
    if (slot->outline.n_points > 0) {
        if (FT_Render_Glyph(slot, mode) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            return std::nullopt;
        }
        const FT_Bitmap& source = slot->bitmap;
        glyph.pixels.width = static_cast<int>(source.width);
        glyph.pixels.height = static_cast<int>(source.rows);
        glyph.pixels.pixels.resize(static_cast<size_t>(source.width) * source.rows);
        // Copied row by row because the pitch, the step between FreeType's rows, may differ from
        // the width.
        for (int y = 0; y < glyph.pixels.height; ++y) {
            std::memcpy(glyph.pixels.Row(y),
                        source.buffer + static_cast<ptrdiff_t>(y) * source.pitch, source.width);
        }
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
    }
    return glyph;
}

// Rows of glyphs, tallest first, in an image of the given width; the height
// used, or none when a glyph is wider than the image.
std::optional<int> PackShelves(std::vector<Rendered*>& byHeight, int width) {
    int x = kGlyphGap;
    int y = kGlyphGap;
    int shelf = 0;
    for (Rendered* glyph : byHeight) {
        const int w = glyph->pixels.width;
        const int h = glyph->pixels.height;
        // A glyph this wide would not fit even on a fresh shelf with a gap on both sides.
        if (w + 2 * kGlyphGap > width) {
            return std::nullopt;
        }
        // In a width of 256, a glyph 10 wide at x = 250 would need 261, so it opens a new shelf
        // below. Tallest-first order means that the first glyph of a shelf sets its height.
        if (x + w + kGlyphGap > width) {
            x = kGlyphGap;
            y += shelf + kGlyphGap;
            shelf = 0;
        }
        glyph->place = {x, y};
        x += w + kGlyphGap;
        shelf = std::max(shelf, h);
    }
    // Adds the last shelf and the gap beneath it: shelves of 30 and 20 start at 1 and 32 and use
    // 53 rows.
    return y + shelf + kGlyphGap;
}

}  // namespace

std::filesystem::path GlyphAtlas::DefaultFont() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

std::unique_ptr<GlyphAtlas> GlyphAtlas::Build(const std::filesystem::path& font, int pixelHeight,
                                              std::string& error) {
    const std::string name = font.string();
    if (pixelHeight < MinPixelHeight || pixelHeight > MaxPixelHeight) {
        error = fmt::format("{}: a pixel height of {} is outside {}..{}", name, pixelHeight,
                            MinPixelHeight, MaxPixelHeight);
        return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(font, ec)) {
        error = name + ": no such font file";
        return nullptr;
    }
    // On failure file_size returns the largest value, which also lands in this branch; the error
    // code then chooses the message.
    if (std::filesystem::file_size(font, ec) > kMaxFontBytes || ec) {
        error = ec ? name + ": cannot be read" : name + ": is larger than 32 MiB";
        return nullptr;
    }

    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        error = name + ": FreeType cannot start";
        return nullptr;
    }
    LibraryHandle library(rawLibrary);
    // The field reaches a twelfth of the em either side of the outline: room
    // for smooth edges at any size, at a quarter of the cost of FreeType's default.
    FT_UInt spread = static_cast<FT_UInt>(std::clamp(pixelHeight / 12, 2, 8));
    // Set before any glyph is rendered, as the renderer takes its spread from here. A height of 48
    // gives 4, and 120 would give 10 but is held at 8. A FreeType without this module refuses the
    // property, and plain coverage is used instead.
    const bool distanceField = FT_Property_Set(library.get(), "sdf", "spread", &spread) == 0;

    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), name.c_str(), 0, &rawFace) != 0) {
        error = name + ": is not a font FreeType can read";
        return nullptr;
    }
    FaceHandle face(rawFace);
    // The line height is a divisor for all metrics below, so zero or less is refused here.
    if (!FT_IS_SCALABLE(face) || face->height <= 0 ||
        FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixelHeight)) != 0) {
        error = name + ": is not a scalable font";
        return nullptr;
    }

    const FT_Render_Mode mode = distanceField ? FT_RENDER_MODE_SDF : FT_RENDER_MODE_NORMAL;
    std::vector<Rendered> rendered;
    for (char32_t codePoint : WantedCodePoints()) {
        // Characters the font lacks are just skipped; Find answers them with the replacement.
        if (auto glyph = RenderGlyph(face.get(), codePoint, mode)) {
            rendered.push_back(std::move(*glyph));
        }
    }
    const auto has = [&rendered](char32_t c) {
        return std::any_of(rendered.begin(), rendered.end(),
                           [c](const Rendered& g) { return g.codePoint == c; });
    };
    // The question mark is the replacement for every missing character, so an atlas cannot do
    // without it.
    if (!has(U'?') || !has(U' ')) {
        error = name + ": lacks the glyphs of plain ASCII";
        return nullptr;
    }

    // These point into `rendered`, which must not grow or be reordered from here on.
    std::vector<Rendered*> byHeight;
    size_t area = 0;
    for (Rendered& glyph : rendered) {
        byHeight.push_back(&glyph);
        area +=
            static_cast<size_t>(glyph.pixels.width + kGlyphGap) * (glyph.pixels.height + kGlyphGap);
    }
    // The stable sort keeps glyphs of equal height in code point list order, so the packing is
    // repeatable.
    std::stable_sort(byHeight.begin(), byHeight.end(), [](const Rendered* a, const Rendered* b) {
        return a->pixels.height > b->pixels.height;
    });
    int width = 256;
    // Doubles the width until a square holds twice the glyph area, leaving room for uneven
    // shelves: an area of 100000 passes 256 and stops at 512.
    while (width < kMaxImageSide && static_cast<size_t>(width) * width < area * 2) {
        width *= 2;
    }
    const auto used = PackShelves(byHeight, width);
    // Rows of a single channel upload without padding when the height is a multiple of four.
    const int height = used ? (*used + 3) / 4 * 4 : kMaxImageSide + 1;
    // A failed packing was given a height one past the limit, so this test covers both failures.
    // Otherwise the height was rounded up, 53 to 56.
    if (height > kMaxImageSide) {
        error = fmt::format("{}: the glyphs at {} pixels do not fit a {} pixel image", name,
                            pixelHeight, kMaxImageSide);
        return nullptr;
    }

    auto atlas = std::unique_ptr<GlyphAtlas>(new GlyphAtlas());
    atlas->_distanceField = distanceField;
    atlas->_image.width = width;
    atlas->_image.height = height;
    atlas->_image.channels = 1;
    atlas->_image.pixels.assign(static_cast<size_t>(width) * height, 0);
    // Ems: the line, as the font spaces its lines at this size.
    const float emPixels = static_cast<float>(pixelHeight);
    // With 48 pixels per em, a line of 2400 units and 2000 units per em, a line is 57.6 pixels and
    // the em is 0.833 of it.
    const float linePixels =
        emPixels * static_cast<float>(face->height) / static_cast<float>(face->units_per_EM);
    atlas->_ascent = static_cast<float>(face->ascender) / static_cast<float>(face->height);
    atlas->_emSize = emPixels / linePixels;
    atlas->_spread = distanceField ? static_cast<float>(spread) / linePixels : 0.0f;

    for (const Rendered& glyph : rendered) {
        for (int y = 0; y < glyph.pixels.height; ++y) {
            std::memcpy(atlas->_image.Row(glyph.place.y + y) + glyph.place.x, glyph.pixels.Row(y),
                        static_cast<size_t>(glyph.pixels.width));
        }
        Glyph out;
        const glm::vec2 imageSize(static_cast<float>(width), static_cast<float>(height));
        const glm::vec2 pixelSize(static_cast<float>(glyph.pixels.width),
                                  static_cast<float>(glyph.pixels.height));
        // A glyph without pixels owns no texels, so its atlas corners keep their defaults.
        if (!glyph.pixels.Empty()) {
            out.uvMin = glm::vec2(glyph.place) / imageSize;
            out.uvMax = (glm::vec2(glyph.place) + pixelSize) / imageSize;
        }
        // From the pen to the box's bottom left, y up: a top of 30 with 38 rows gives -8, a tail
        // reaching 8 pixels below the baseline.
        out.offset = glm::vec2(static_cast<float>(glyph.left),
                               static_cast<float>(glyph.top - glyph.pixels.height)) /
                     linePixels;
        out.size = pixelSize / linePixels;
        out.advance = glyph.advance / linePixels;
        atlas->_glyphs.emplace_back(glyph.codePoint, out);
    }
    // Find relies on this order, so the sort has to come before the lookup on the next statement.
    // The check for the question mark above ensures that lookup finds a real entry.
    std::sort(atlas->_glyphs.begin(), atlas->_glyphs.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    atlas->_replacement = atlas->Find(U'?');

    // Tries every ordered pair, since the kerning of "AV" and "VA" may differ. Values come in font
    // units and are divided by the line height in the same units. Zero pairs are not stored,
    // because Kerning gives 0 for whatever it does not find.
    if (FT_HAS_KERNING(face)) {
        for (const Rendered& left : rendered) {
            for (const Rendered& right : rendered) {
                FT_Vector delta{};
                if (FT_Get_Kerning(face.get(), left.index, right.index, FT_KERNING_UNSCALED,
                                   &delta) == 0 &&
                    delta.x != 0) {
                    // Left goes in the upper half and right in the lower: 'A' (0x41) before 'V'
                    // (0x56) gives 0x4100000056.
                    const uint64_t key = (static_cast<uint64_t>(left.codePoint) << 32) |
                                         static_cast<uint64_t>(right.codePoint);
                    atlas->_kerning.emplace_back(
                        key, static_cast<float>(delta.x) / static_cast<float>(face->height));
                }
            }
        }
        std::sort(atlas->_kerning.begin(), atlas->_kerning.end());
    }
    return atlas;
}

// Always returns a glyph. The reference points into the atlas, so it must not outlive it.
const GlyphAtlas::Glyph& GlyphAtlas::Find(char32_t codePoint) const {
    auto it = std::lower_bound(_glyphs.begin(), _glyphs.end(), codePoint,
                               [](const auto& entry, char32_t c) { return entry.first < c; });
    return it != _glyphs.end() && it->first == codePoint ? it->second : _replacement;
}

// Builds the same key as Build, so the order of the two characters matters.
float GlyphAtlas::Kerning(char32_t left, char32_t right) const {
    const uint64_t key = (static_cast<uint64_t>(left) << 32) | static_cast<uint64_t>(right);
    auto it = std::lower_bound(_kerning.begin(), _kerning.end(), key,
                               [](const auto& entry, uint64_t k) { return entry.first < k; });
    return it != _kerning.end() && it->first == key ? it->second : 0.0f;
}

}  // namespace Engine::Render
