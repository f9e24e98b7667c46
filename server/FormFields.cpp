#include "FormFields.h"

#include <charconv>

#include <fmt/format.h>

#include "ApiError.h"
#include "PercentDecoding.h"

namespace GmServer {
namespace {

[[noreturn]] void RejectField(const std::string& message) {
    throw ApiError(ReturnCode::BadRequest, message);
}

std::string Decode(std::string_view encoded) {
    std::optional<std::string> decoded = PercentDecode(encoded, true);
    if (!decoded) {
        RejectField("Malformed form encoding");
    }
    return std::move(*decoded);
}

// Needs digits on both sides of a point: "-0.99" passes, while "5.", ".5", "+1" and "1e5" do not.
bool IsDecimal(std::string_view text) {
    const auto digitsFrom = [&](std::size_t i) {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        return i;
    };
    const std::size_t start = text.starts_with('-') ? 1 : 0;
    std::size_t end = digitsFrom(start);
    if (end == start) {
        return false;
    }
    if (end < text.size() && text[end] == '.') {
        const std::size_t fractionEnd = digitsFrom(end + 1);
        if (fractionEnd == end + 1) {
            return false;
        }
        end = fractionEnd;
    }
    return end == text.size();
}

}  // namespace

FormFields FormFields::Parse(std::string_view body) {
    FormFields form;
    while (!body.empty()) {
        const std::size_t end = body.find('&');
        const std::string_view pair = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view{} : body.substr(end + 1);
        if (pair.empty()) {
            continue;
        }
        const std::size_t equals = pair.find('=');
        std::string name = Decode(pair.substr(0, equals));
        std::string value =
            equals == std::string_view::npos ? std::string{} : Decode(pair.substr(equals + 1));
        if (form._fields.contains(name)) {
            RejectField(fmt::format("Field \"{}\" is given more than once", name));
        }
        form._fields.emplace(std::move(name), std::move(value));
    }
    return form;
}

bool FormFields::Has(std::string_view name) const {
    return _fields.find(name) != _fields.end();
}

const std::string& FormFields::Text(std::string_view name) const {
    const auto found = _fields.find(name);
    if (found == _fields.end()) {
        RejectField(fmt::format("Missing field \"{}\"", name));
    }
    return found->second;
}

const std::string& FormFields::NonEmptyText(std::string_view name) const {
    const std::string& text = Text(name);
    if (text.empty()) {
        RejectField(fmt::format("Field \"{}\" must not be empty", name));
    }
    return text;
}

std::optional<std::string> FormFields::OptionalText(std::string_view name) const {
    const auto found = _fields.find(name);
    if (found == _fields.end() || found->second.empty()) {
        return std::nullopt;
    }
    return found->second;
}

std::int64_t FormFields::Integer(std::string_view name, std::int64_t min, std::int64_t max) const {
    const std::string& text = Text(name);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        RejectField(fmt::format("Field \"{}\" must be an integer", name));
    }
    if (value < min || value > max) {
        RejectField(fmt::format("Field \"{}\" must be between {} and {}", name, min, max));
    }
    return value;
}

bool FormFields::Flag(std::string_view name) const {
    const std::string& text = Text(name);
    if (text != "0" && text != "1") {
        RejectField(fmt::format("Field \"{}\" must be 0 or 1", name));
    }
    return text == "1";
}

const std::string& FormFields::Decimal(std::string_view name) const {
    const std::string& text = Text(name);
    if (!IsDecimal(text)) {
        RejectField(fmt::format("Field \"{}\" must be a decimal number", name));
    }
    return text;
}

}  // namespace GmServer
