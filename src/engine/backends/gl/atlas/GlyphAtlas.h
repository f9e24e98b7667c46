#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Bitmap.h"

namespace Engine::Render {

// The glyphs of one font rendered once into one single-channel image, for
// every string the game draws: printable ASCII, the Latin-1 letters and the
// few symbols the screens use. Metrics are in ems (1 = the font's line height
// as laid out), so one atlas serves every text size.
class GlyphAtlas {
public:
    // Pixel heights outside this range are refused: smaller ones lose the
    // letters' shapes, larger ones cost memory and time for nothing.
    static constexpr int MinPixelHeight = 8;
    static constexpr int MaxPixelHeight = 160;

    struct Glyph {
        // Where the glyph's box lies in the image, 0..1, v down.
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
        // From the pen on the baseline to the box's bottom left corner, y up.
        glm::vec2 offset{0.0f};
        glm::vec2 size{0.0f};
        float advance = 0.0f;
    };

    // The bold sans of fonts-dejavu-core.
    static std::filesystem::path DefaultFont();

    // Empty, with `error` saying why, when the font cannot be read or its glyphs
    // do not fit; `pixelHeight` is the size glyphs are rendered at (the em,
    // about 0.86 of a line for this font). 48 keeps labels crisp up to a few
    // hundred pixels.
    static std::unique_ptr<GlyphAtlas> Build(const std::filesystem::path& font, int pixelHeight,
                                             std::string& error);
    // As Build, but read from a file in `cacheDir` keyed by the font file's
    // path, size and time and by the pixel height, so FreeType runs once. A
    // missing, stale or damaged file is rebuilt and rewritten; an empty
    // `cacheDir` only builds.
    static std::unique_ptr<GlyphAtlas> Cached(const std::filesystem::path& font, int pixelHeight,
                                              const std::filesystem::path& cacheDir,
                                              std::string& error);
    // $XDG_CACHE_HOME/brixel-fight, else ~/.cache/brixel-fight; empty when neither is known.
    static std::filesystem::path DefaultCacheDir();

    // The atlas as bytes, with `key` in the header; Decode gives it back, or
    // empty when the bytes are not an atlas stored under that key.
    std::string Encode(std::string_view key) const;
    static std::unique_ptr<GlyphAtlas> Decode(std::string_view bytes, std::string_view key);

    const Bitmap& Image() const { return _image; }
    // True when the image holds distances (0.5 at the outline, higher inside)
    // rather than coverage; the field reaches DistanceSpread() ems either side.
    bool IsDistanceField() const { return _distanceField; }
    float DistanceSpread() const { return _spread; }
    // The glyph of a code point, or the replacement glyph ('?') when the atlas lacks it.
    const Glyph& Find(char32_t codePoint) const;
    // The change of the pen's advance between two neighbours ("AV" closer), in ems.
    float Kerning(char32_t left, char32_t right) const;
    // Baseline to baseline, and from the baseline up to the tallest glyph, in ems.
    float LineHeight() const { return 1.0f; }
    float Ascent() const { return _ascent; }
    // The font's em in line heights: a "font size" in ems is this much of a line.
    float EmSize() const { return _emSize; }

private:
    GlyphAtlas() = default;

    Bitmap _image;
    bool _distanceField = false;
    float _ascent = 0.8f;
    float _emSize = 0.86f;
    float _spread = 0.0f;
    // Sorted by code point.
    std::vector<std::pair<char32_t, Glyph>> _glyphs;
    // Sorted by the pair (left in the high half); only pairs that kern.
    std::vector<std::pair<uint64_t, float>> _kerning;
    Glyph _replacement;
};

}  // namespace Engine::Render
