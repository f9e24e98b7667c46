#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace GmServer {

// The fields of one URL-encoded form body. Every accessor that finds a field
// missing or malformed throws ApiError(BadRequest) naming the field.
class FormFields {
public:
    // Throws on broken percent-encoding and on a name given twice, since either
    // would make the meaning of the form a guess.
    static FormFields Parse(std::string_view body);

    bool Has(std::string_view name) const;
    // Present, possibly empty.
    const std::string& Text(std::string_view name) const;
    const std::string& NonEmptyText(std::string_view name) const;
    // Absent or empty both read as no value.
    std::optional<std::string> OptionalText(std::string_view name) const;
    // Decimal digits with an optional leading minus, within [min, max].
    std::int64_t Integer(std::string_view name, std::int64_t min, std::int64_t max) const;
    // "1" or "0".
    bool Flag(std::string_view name) const;
    // A culture-invariant decimal number such as 1.4 or -0.99, kept as text.
    const std::string& Decimal(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> _fields;
};

}  // namespace GmServer
