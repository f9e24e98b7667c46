/*
 * Rewrites text byte by byte so that it stays on one log line.
 */
#include "LogEscape.h"

#include <fmt/format.h>

namespace GmServer {

std::string EscapeForLog(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // 0x20. Compared as unsigned they are copied unchanged, while 0x1b becomes \x1b.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\t':
                escaped += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    escaped += fmt::format("\\x{:02x}", byte);
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

}  // namespace GmServer
