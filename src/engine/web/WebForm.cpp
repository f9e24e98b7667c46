/*
 * Turns name and value fields into a URL-encoded form body. Encode escapes both parts before
 * joining them, so the only '&' and '=' in the body are its own separators.
 */
#include "engine/web/WebForm.h"

namespace Engine {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

void WebForm::AddField(std::string name, std::string value) {
    _fields.push_back({std::move(name), std::move(value)});
}

std::string WebForm::Encode() const {
    std::string body;
    for (const auto& field : _fields) {
        // Even an empty field adds '=', so only the first sees an empty body. Fields ("a b",
        // "1&2") and ("c", "") give "a%20b=1%262&c=".
        if (!body.empty()) {
            body += '&';
        }
        body += EscapeComponent(field.name);
        body += '=';
        body += EscapeComponent(field.value);
    }
    return body;
}

std::string WebForm::EscapeComponent(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (char ch : text) {
        // Plain char may be signed, and a negative value would index outside kHex. Byte 0xC3 gives
        // 12 and 3, hence "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            escaped += ch;
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 0x0F];
        }
    }
    return escaped;
}

}  // namespace Engine
