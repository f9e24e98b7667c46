#pragma once

#include <cstddef>
#include <string_view>

#include "engine/json/Json.h"

namespace Engine {

// Parses JSON that came from outside the program (answers, stored text, files). Nesting
// deeper than the limit counts as malformed, so nothing that later walks the value
// (dump, copy, compare) can be made to recurse without bound. An object finds each new
// member among the ones before it, so an object with more members than the limit counts
// as malformed too: parsing stays linear in the text. The result is discarded
// (is_discarded()) when the text is not JSON or passes either limit.
class JsonParse {
public:
    static constexpr int MaxDepth = 64;
    static constexpr size_t MaxMembers = 256;

    static Json Outside(std::string_view text, int maxDepth = MaxDepth,
                        size_t maxMembers = MaxMembers);
};

}  // namespace Engine
