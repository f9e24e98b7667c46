#include "engine/text/Utf8.h"

#include <cstdint>

namespace Engine {

namespace {

struct LeadByte {
    int length = 0;  // 0: not a lead byte
    char32_t bits = 0;
    // The range of the second byte; later ones are always 0x80..0xBF. Narrower
    // ranges after some leads rule out overlong forms, surrogates and values
    // past U+10FFFF.
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
};

LeadByte Classify(uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, static_cast<char32_t>(byte & 0x1F)};
    }
    if (byte >= 0xE0 && byte <= 0xEF) {
        const uint8_t low = byte == 0xE0 ? 0xA0 : 0x80;
        const uint8_t high = byte == 0xED ? 0x9F : 0xBF;
        return {3, static_cast<char32_t>(byte & 0x0F), low, high};
    }
    if (byte >= 0xF0 && byte <= 0xF4) {
        const uint8_t low = byte == 0xF0 ? 0x90 : 0x80;
        const uint8_t high = byte == 0xF4 ? 0x8F : 0xBF;
        return {4, static_cast<char32_t>(byte & 0x07), low, high};
    }
    return {};
}

}  // namespace

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte < 0x80) {
            out.push_back(byte);
            ++i;
            continue;
        }
        const LeadByte lead = Classify(byte);
        if (lead.length == 0) {
            out.push_back(Replacement);
            ++i;
            continue;
        }
        char32_t value = lead.bits;
        size_t taken = 1;
        for (; taken < static_cast<size_t>(lead.length); ++taken) {
            if (i + taken >= text.size()) {
                break;
            }
            const auto next = static_cast<uint8_t>(text[i + taken]);
            const uint8_t low = taken == 1 ? lead.low : 0x80;
            const uint8_t high = taken == 1 ? lead.high : 0xBF;
            if (next < low || next > high) {
                break;
            }
            value = (value << 6) | (next & 0x3F);
        }
        // A sequence cut short counts once, and the byte that cut it starts anew.
        out.push_back(taken == static_cast<size_t>(lead.length) ? value : Replacement);
        i += taken;
    }
    return out;
}

}  // namespace Engine
