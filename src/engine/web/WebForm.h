#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The fields of a form POST, in the order they were added; the same name may appear twice.
class WebForm {
public:
    struct Field {
        std::string name;
        std::string value;
    };

    void AddField(std::string name, std::string value);
    const std::vector<Field>& Fields() const { return _fields; }

    // The application/x-www-form-urlencoded body: "name=value" pairs joined by '&'.
    std::string Encode() const;

    // Percent-encodes every byte outside the RFC 3986 unreserved set (space becomes %20).
    static std::string EscapeComponent(std::string_view text);

private:
    std::vector<Field> _fields;
};

}  // namespace Engine
