#pragma once

#include <optional>
#include <string>

#include "engine/json/Json.h"

namespace Engine {

// Reading members of records that the system serialises.
class JsonFields {
public:
    // A string member: set when it is text, cleared when it is null, left as it is
    // when it is missing or of another type.
    static void ReadOptionalString(const Json& json, const char* name,
                                   std::optional<std::string>& field);
};

}  // namespace Engine
