#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json/Json.h"

namespace Engine {

// How far each character of one font moves the pen and how pairs kern, read
// from a metrics file under the asset root (assets/Tools/make_font_metrics.py
// writes them from the font), so text is laid out with no font rasteriser.
// Lengths are in lines: 1 is the font's baseline-to-baseline distance, so one
// file serves every text size.
class FontMetrics {
public:
    static constexpr size_t MaxFileBytes = 256 * 1024;
    static constexpr size_t MaxCharacters = 4096;
    static constexpr size_t MaxKerningPairs = 16384;
    // The screens' font, the one the GL backend's glyph atlas renders.
    static constexpr std::string_view DefaultPath = "Fonts/DejaVuSans-Bold";

    // The metrics of a file, or empty with `error` as "<path>.json: <why>".
    static std::unique_ptr<const FontMetrics> Load(std::string_view resourcePath,
                                                   std::string& error);
    static std::unique_ptr<const FontMetrics> Parse(const Json& document, std::string& error);
    // The default font's metrics under the current asset root, read once per
    // root; empty, said once on the error channel, when they cannot be read.
    static const FontMetrics* Default();

    // The pen's move after a character; one the font lacks moves as '?' does.
    float Advance(char32_t codePoint) const;
    // The change of the pen's advance between two neighbours ("AV" closer).
    float Kerning(char32_t left, char32_t right) const;
    // From the baseline up to the top of the line.
    float Ascent() const { return _ascent; }
    // The characters the font has, in order.
    std::vector<char32_t> CodePoints() const;

private:
    FontMetrics() = default;

    float _ascent = 0.8f;
    float _replacementAdvance = 0.0f;
    // Sorted by code point.
    std::vector<std::pair<char32_t, float>> _advances;
    // Sorted by the pair (left in the high half); only pairs that kern.
    std::vector<std::pair<uint64_t, float>> _kerning;
};

}  // namespace Engine
