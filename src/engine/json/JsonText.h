#pragma once

#include <string>

#include "engine/json/Json.h"

namespace Engine {

// Turns a parsed JSON value into the text the value "converts to": a string's content
// without quotes, an integer's digits, a real number in the current culture's general
// format (shortest text that reads back to the same double), "True" or "False", the
// empty text for null, and the compact JSON text of objects and arrays.
class JsonText {
public:
    static std::string ToText(const Json& value);
};

}  // namespace Engine
