/*
 * Removes a small fixed set of markup tags from UTF-32 text in one pass from left to right. At
 * each '<', Strip asks TagLength how many characters to skip; 0 means that no whole tag starts
 * there, and the '<' is kept as text.
 */
#include "engine/text/Markup.h"

#include <array>

namespace Engine {

namespace {

// A tag's value ("#02CE55", "40", "red") is this long at most.
constexpr size_t kMaxValue = 32;

bool IsValueCharacter(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
           c == U'#' || c == U'.';
}

bool StartsWith(std::u32string_view text, std::u32string_view prefix) {
    // A text shorter than the prefix gives a shorter substr, which compares unequal. Case counts,
    // so "<B>" is not a tag.
    return text.substr(0, prefix.size()) == prefix;
}

// How long the tag at the start of `text` is, or 0 when no tag starts there.
size_t TagLength(std::u32string_view text) {
    static constexpr std::array<std::u32string_view, 6> kPlain = {U"<b>",  U"</b>",     U"<i>",
                                                                  U"</i>", U"</color>", U"</size>"};
    for (std::u32string_view tag : kPlain) {
        if (StartsWith(text, tag)) {
            return tag.size();
        }
    }
    static constexpr std::array<std::u32string_view, 2> kValued = {U"<color=", U"<size="};
    for (std::u32string_view opening : kValued) {
        if (!StartsWith(text, opening)) {
            continue;
        }
        size_t end = opening.size();
        while (end < text.size() && end - opening.size() < kMaxValue &&
               IsValueCharacter(text[end])) {
            ++end;
        }
        // The value needs 1 to 32 characters and a '>' right after it. For "<color=#02CE55>" the
        // value runs from 7 to 14, where the '>' stands, so the length is 15; "<size=>" stays
        // text.
        if (end > opening.size() && end < text.size() && text[end] == U'>') {
            return end + 1;
        }
    }
    return 0;
}

}  // namespace

std::u32string Markup::Strip(std::u32string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == U'<') {
            if (const size_t length = TagLength(text.substr(i))) {
                i += length;
                continue;
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

}  // namespace Engine
