#pragma once

#include <string>
#include <string_view>

namespace GmServer {

// The text with every control byte written as \n, \r, \t or \xNN and every
// backslash doubled, so a value from outside cannot start a log line of its own.
std::string EscapeForLog(std::string_view text);

}  // namespace GmServer
