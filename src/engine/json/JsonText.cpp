/*
 * Chooses the text form by the type the parser stored, so only real numbers depend on the current
 * culture.
 */
#include "engine/json/JsonText.h"

#include <nlohmann/json.hpp>

#include "engine/json/Culture.h"

namespace Engine {

std::string JsonText::ToText(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return {};
        case Json::value_t::string:
            return value.get_ref<const std::string&>();
        case Json::value_t::boolean:
            return value.get<bool>() ? "True" : "False";
        case Json::value_t::number_integer:
            return std::to_string(value.get<int64_t>());
        // The parser stores non-negative integers as unsigned, so 18446744073709551615, too large
        // for int64_t, still keeps its digits.
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<uint64_t>());
        case Json::value_t::number_float:
            return Culture::Current().FormatDouble(value.get<double>());
        default:
            return value.dump();
    }
}

}  // namespace Engine
