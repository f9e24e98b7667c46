#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace TestSupport {

// A parameterised case's name as ctest and --gtest_filter show it: its position, then the
// letters and digits of `text` with one underscore for each run of anything else
// ("4_12_23_2026_14_05_09"). The position keeps two cases apart whose texts differ only
// in punctuation.
inline std::string CaseName(std::size_t index, std::string_view text) {
    std::string name = std::to_string(index);
    bool apart = true;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            apart = true;
            continue;
        }
        if (apart) {
            name += '_';
            apart = false;
        }
        name += c;
    }
    return name;
}

// The last argument of INSTANTIATE_TEST_SUITE_P: names each case by `describe(param)`.
template <typename Describe>
auto NamedBy(Describe describe) {
    return [describe](const auto& info) { return CaseName(info.index, describe(info.param)); };
}

}  // namespace TestSupport
