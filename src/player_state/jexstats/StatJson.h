#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/json/Json.h"
#include "foundation/utils/ArgumentException.h"

namespace Plugins::JexStats {

// Engine::Json named through a template parameter: the collection and object stats'
// templates use JSON without the full header, and the files that instantiate them
// include it (they convert their own item and model types there anyway).
template <class Dependent>
using DependentJson = std::conditional_t<sizeof(Dependent*) != 0, Engine::Json, void>;

// The JSON text of collections and models, and the parse of text that may come from
// outside (the settings store): depth-bounded, and an object or nothing.
class StatJson {
public:
    // Throws ArgumentException saying why when the text is not a JSON object.
    static void ParseObject(std::string_view text, Engine::Json& json);

    // The value of `text` as T; ArgumentException when the text is not its JSON form.
    template <class T>
    static T Parse(std::string_view text) {
        DependentJson<T> json;
        ParseObject(text, json);
        try {
            return json.template get<T>();
        } catch (const std::exception& error) {
            throw BrixelUtils::ArgumentException("JSON does not match the stat's type: " +
                                                 std::string(error.what()));
        }
    }

    template <class T>
    static std::string Serialize(const T& value) {
        const DependentJson<T> json = value;
        return json.dump();
    }
};

}  // namespace Plugins::JexStats
