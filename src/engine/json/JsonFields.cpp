/*
 * Looks the member up once by iterator, so a missing name neither throws nor inserts, and the
 * field keeps its earlier value.
 */
#include "engine/json/JsonFields.h"

#include <nlohmann/json.hpp>

namespace Engine {

void JsonFields::ReadOptionalString(const Json& json, const char* name,
                                    std::optional<std::string>& field) {
    auto it = json.find(name);
    if (it == json.end()) {
        return;
    }
    if (it->is_string()) {
        field = it->get<std::string>();
    } else if (it->is_null()) {
        field.reset();
    }
}

}  // namespace Engine
