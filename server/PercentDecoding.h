#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace GmServer {

// %XX escapes turned back into bytes; in a form body '+' also stands for a
// space. Nothing when an escape is broken.
std::optional<std::string> PercentDecode(std::string_view encoded, bool plusIsSpace);

}  // namespace GmServer
