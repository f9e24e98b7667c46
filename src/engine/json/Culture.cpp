/*
 * Formats and parses numbers and booleans with a culture's decimal and group separators. Real
 * numbers are formatted by taking their shortest round-trip digits and placing the separator by
 * hand. Parsing goes the other way: the text is trimmed, rewritten into plain form and handed to
 * from_chars, which must consume all of it. Malformed or out-of-range text comes back as an empty
 * optional. One process-wide current culture starts as a copy of the invariant one, and the reset
 * registered with StaticState puts that back.
 */
#include "engine/json/Culture.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/core/StaticState.h"

namespace Engine {

namespace {

// Being a function-local static, it is built on first use, whatever the order in which other
// static objects are initialised.
Culture& CurrentCulture() {
    static Culture current = Culture::Invariant();
    return current;
}

// The constant exists for its initialiser, which registers the reset at static initialisation.
const bool kCultureReset =
    StaticState::RegisterReset([] { CurrentCulture() = Culture::Invariant(); });

// The result is a view into the caller's text, so it lives no longer than that text. The cast
// matters because isspace is undefined for negative char values.
std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Shortest digits of a finite, non-zero value and the decimal exponent of the first one.
struct ShortestDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

template <typename Real>
ShortestDigits ShortestOf(Real value) {
    char buffer[64];
    // Without a precision argument, to_chars writes the fewest digits that read back to the same
    // value.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    ShortestDigits shortest;
    // For 1234.5 the text is "1.2345e+03", which gives digits "12345" and exponent 3.
    const size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c == '-') {
            shortest.negative = true;
        } else if (c != '.') {
            shortest.digits.push_back(c);
        }
    }
    std::string_view exponent = text.substr(e + 1);
    // from_chars accepts a leading minus but not a plus.
    if (exponent.front() == '+') {
        exponent.remove_prefix(1);
    }
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), shortest.exponent);
    return shortest;
}

// The general format: positional while the decimal exponent fits the precision,
// exponent notation with at least two exponent digits otherwise.
template <typename Real>
std::string FormatGeneral(Real value, int precision, const std::string& decimalSeparator) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // Negative zero compares equal to zero, so only signbit can tell them apart.
    if (value == 0) {
        return std::signbit(value) ? "-0" : "0";
    }
    const ShortestDigits shortest = ShortestOf(value);
    const std::string& digits = shortest.digits;
    const int count = static_cast<int>(digits.size());
    // The number of digits before the decimal point: 4 for 1234.5, -1 for 0.05.
    const int scale = shortest.exponent + 1;
    std::string text = shortest.negative ? "-" : "";
    // Taking the larger of count and precision keeps a 17-digit whole double positional, while
    // 1e15, with one digit and scale 16, becomes "1E+15". At the small end 0.0001 has scale -3 and
    // stays positional; 0.00001 becomes "1E-05".
    if (scale > std::max(count, precision) || scale < -3) {
        text += digits.substr(0, 1);
        if (count > 1) {
            text += decimalSeparator + digits.substr(1);
        }
        const int exponent = shortest.exponent;
        text += exponent < 0 ? "E-" : "E+";
        const std::string exponentDigits = std::to_string(std::abs(exponent));
        text += std::string(exponentDigits.size() < 2 ? 1 : 0, '0') + exponentDigits;
    } else if (scale <= 0) {
        // For 0.05 the scale of -1 puts one zero between the separator and the "5".
        text += "0" + decimalSeparator + std::string(static_cast<size_t>(-scale), '0') + digits;
    } else if (count <= scale) {
        // For 1200 the digits are "12" and the scale is 4, so two zeros are appended.
        text += digits + std::string(static_cast<size_t>(scale - count), '0');
    } else {
        text += digits.substr(0, static_cast<size_t>(scale)) + decimalSeparator +
                digits.substr(static_cast<size_t>(scale));
    }
    return text;
}

template <typename Real>
std::optional<Real> ParseReal(const std::optional<std::string>& normalized) {
    if (!normalized) {
        return std::nullopt;
    }
    const std::string& text = *normalized;
    Real value{};
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Stopping early counts as failure: in "1e" the number ends before the "e", so the whole text
    // is refused.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

Culture::Culture(std::string name, std::string decimalSeparator, std::string groupSeparator)
    : _name(std::move(name)),
      _decimalSeparator(std::move(decimalSeparator)),
      _groupSeparator(std::move(groupSeparator)) {}

const Culture& Culture::Invariant() {
    static const Culture invariant("", ".", ",");
    return invariant;
}

const Culture& Culture::Current() {
    return CurrentCulture();
}

// Assigns in place, so a reference obtained earlier from Current() sees the new culture's values.
void Culture::SetCurrent(Culture culture) {
    CurrentCulture() = std::move(culture);
}

std::string Culture::FormatInt(int64_t value) const {
    return std::to_string(value);
}

std::string Culture::FormatGrouped(int64_t value) const {
    const std::string digits = std::to_string(value);
    // Grouping starts after the sign, so -123456 does not become "-,123456" with a stray
    // separator.
    const size_t start = value < 0 ? 1 : 0;
    std::string text = digits.substr(0, start);
    for (size_t i = start; i < digits.size(); ++i) {
        // A separator goes before a digit when the digits left, itself included, are a multiple of
        // three: 1234567 breaks before "2" and "5".
        if (i > start && (digits.size() - i) % 3 == 0) {
            text += _groupSeparator;
        }
        text.push_back(digits[i]);
    }
    return text;
}

std::string Culture::FormatDouble(double value) const {
    // The 15 only helps decide when exponent notation begins; digits are not rounded to it.
    return FormatGeneral(value, 15, _decimalSeparator);
}

std::string Culture::FormatFloat(float value) const {
    return FormatGeneral(value, 7, _decimalSeparator);
}

std::optional<int64_t> Culture::ParseInt64(std::string_view text) const {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // With the plus removed, from_chars would read "+-5" as -5, so that pair is refused here.
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int32_t> Culture::ParseInt(std::string_view text) const {
    // Going through 64 bits lets 2147483648 parse first and then fail the range check instead of
    // wrapping.
    const std::optional<int64_t> value = ParseInt64(text);
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*value);
}

// Rewrites culture text into the plain form that from_chars reads, or nothing when
// it holds anything but sign, digits, separators and an exponent.
std::optional<std::string> Culture::NormalizeReal(std::string_view text) const {
    text = Trim(text);
    std::string plain;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        if (text.front() == '-') {
            plain.push_back('-');
        }
        text.remove_prefix(1);
    }
    bool sawDigit = false;
    bool inFraction = false;
    bool inExponent = false;
    for (size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        const char c = text[i];
        // Separators are compared as whole strings because they may be longer than one byte.
        if (!inFraction && !inExponent && rest.starts_with(_decimalSeparator)) {
            plain.push_back('.');
            inFraction = true;
            i += _decimalSeparator.size();
        } else if (!inFraction && !inExponent && !_groupSeparator.empty() &&
                   rest.starts_with(_groupSeparator) && sawDigit) {
            // Group separators are dropped without checking group widths, so with "," the text
            // "1,2" reads as 12. After the decimal separator or exponent they are refused.
            i += _groupSeparator.size();
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            plain.push_back(c);
            sawDigit = true;
            ++i;
        } else if ((c == 'e' || c == 'E') && !inExponent) {
            plain.push_back('e');
            inExponent = true;
            ++i;
            // A sign is accepted only directly after the exponent letter.
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
                plain.push_back(text[i]);
                ++i;
            }
        } else {
            // Letters other than the exponent's end up here, so the "NaN" and "Infinity" that
            // formatting writes do not parse back.
            return std::nullopt;
        }
    }
    // The result may hold no digits, as for empty text or a lone sign; from_chars then fails in
    // ParseReal.
    return plain;
}

std::optional<double> Culture::ParseDouble(std::string_view text) const {
    return ParseReal<double>(NormalizeReal(text));
}

std::optional<float> Culture::ParseFloat(std::string_view text) const {
    // Parsed directly as float, so "1e39" gives nothing here although ParseDouble accepts it.
    return ParseReal<float>(NormalizeReal(text));
}

std::optional<bool> Culture::ParseBool(std::string_view text) {
    text = Trim(text);
    // Only the input is lowercased, so the word passed in must be lower case. The four-iterator
    // equal also compares lengths, so "tru" does not match.
    const auto equalsIgnoringCase = [text](std::string_view word) {
        return std::equal(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
    };
    if (equalsIgnoringCase("true")) {
        return true;
    }
    if (equalsIgnoringCase("false")) {
        return false;
    }
    return std::nullopt;
}

}  // namespace Engine
