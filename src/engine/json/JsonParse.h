#pragma once

#include <string_view>

#include "engine/json/Json.h"

namespace Engine {

// Parses JSON that came from outside the program (answers, stored text, files). Nesting
// deeper than the limit counts as malformed, so nothing that later walks the value
// (dump, copy, compare) can be made to recurse without bound. The result is discarded
// (is_discarded()) when the text is not JSON or nests too deep.
class JsonParse {
public:
    static constexpr int MaxDepth = 64;

    static Json Outside(std::string_view text, int maxDepth = MaxDepth);
};

}  // namespace Engine
