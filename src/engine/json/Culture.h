#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// The separators that culture-dependent number text uses, with the formatting and
// parsing built on them. The invariant culture writes 1234.5 as "1234.5" and groups
// with ","; the current culture is the invariant one until something sets another.
class Culture {
public:
    Culture(std::string name, std::string decimalSeparator, std::string groupSeparator);

    static const Culture& Invariant();
    static const Culture& Current();
    static void SetCurrent(Culture culture);

    const std::string& Name() const { return _name; }
    const std::string& DecimalSeparator() const { return _decimalSeparator; }
    const std::string& GroupSeparator() const { return _groupSeparator; }

    // General format "G": plain digits with a leading "-" when negative.
    std::string FormatInt(int64_t value) const;
    // Number format "N0": digits grouped by three, no decimals.
    std::string FormatGrouped(int64_t value) const;
    // General format "G" with the shortest digits that read back to the same value;
    // exponent notation ("1E+21", "1E-05") once the decimal exponent reaches 15 digits
    // (7 for a float) or falls below -5.
    std::string FormatDouble(double value) const;
    std::string FormatFloat(float value) const;

    // Integer text: optional surrounding white space and sign, then digits only.
    std::optional<int32_t> ParseInt(std::string_view text) const;
    std::optional<int64_t> ParseInt64(std::string_view text) const;
    // Real number text: white space, sign, group separators in the integer part, this
    // culture's decimal separator and an exponent are accepted.
    std::optional<double> ParseDouble(std::string_view text) const;
    std::optional<float> ParseFloat(std::string_view text) const;
    // "True" or "False" in any case, with optional surrounding white space.
    static std::optional<bool> ParseBool(std::string_view text);

private:
    std::optional<std::string> NormalizeReal(std::string_view text) const;

    std::string _name;
    std::string _decimalSeparator;
    std::string _groupSeparator;
};

}  // namespace Engine
