#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Text from data may hold any bytes: decoding never reads past the end, and
// each ill-formed part (a stray continuation byte, a truncated or overlong
// sequence, a surrogate, a value past U+10FFFF) becomes one U+FFFD.
class Utf8 {
public:
    static constexpr char32_t Replacement = U'\uFFFD';

    static std::u32string Decode(std::string_view text);
};

}  // namespace Engine
