/*
 * Turns text into values and lines for the command-line helpers: strict number parsing, and a
 * split-then-wrap pair in which the words cut from a description are joined again under an indent.
 */
#include "app/common/CommandLine.h"

#include <algorithm>
#include <cmath>

namespace BrixelApp {

std::optional<double> ParseDecimal(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // Fixed format stops at the "e" of "1e5", so the end check rejects it; "inf" and "nan" do
    // parse, hence the finiteness check.
    if (text.empty() || error != std::errc() || next != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    for (size_t at = 0; at < text.size();) {
        // Without a further blank, the end of the text closes the last word; two blanks in a row
        // yield an empty word.
        const size_t space = std::min(text.find(' ', at), text.size());
        words.emplace_back(text.substr(at, space - at));
        at = space + 1;
    }
    return words;
}

std::string Wrapped(const std::vector<std::string>& words, std::string_view indent,
                    std::string_view firstIndent) {
    constexpr size_t kWidth = 79;
    std::string result;
    std::string line(firstIndent);
    bool lineHasWords = false;
    for (const std::string& word : words) {
        // The flag lets a word too long for the width stand alone instead of leaving an
        // indent-only line before it.
        if (lineHasWords && line.size() + 1 + word.size() > kWidth) {
            result += line + "\n";
            line = std::string(indent);
            lineHasWords = false;
        }
        line += lineHasWords ? " " : "";
        line += word;
        lineHasWords = true;
    }
    return result + line + "\n";
}

}  // namespace BrixelApp
