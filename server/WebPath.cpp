#include "WebPath.h"

#include <algorithm>

#include "PercentDecoding.h"

namespace GmServer {
namespace {

WebPath Refused(std::string_view problem) {
    return {.relative = {}, .problem = std::string(problem)};
}

// A NUL would cut the name short at the system call; other control bytes and
// backslashes are in no name this service hands out.
bool IsForbiddenByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f || c == '\\';
}

}  // namespace

WebPath WebPath::Of(std::string_view target) {
    if (target.size() > MaxTargetBytes) {
        return Refused("Path too long");
    }
    // Only the origin form: an absolute URL or "*" names nothing here.
    if (!target.starts_with('/')) {
        return Refused("Path must start with /");
    }
    const auto decoded = PercentDecode(target.substr(0, target.find('?')), false);
    if (!decoded) {
        return Refused("Malformed percent-encoding in path");
    }
    if (std::any_of(decoded->begin(), decoded->end(), IsForbiddenByte)) {
        return Refused("Control byte or backslash in path");
    }
    std::string relative = decoded->substr(1);
    if (relative.empty() || relative.ends_with('/')) {
        relative += "index.html";
    }
    WebPath path;
    std::size_t segments = 0;
    for (std::size_t start = 0; start <= relative.size();) {
        std::size_t end = relative.find('/', start);
        end = end == std::string::npos ? relative.size() : end;
        const std::string_view segment = std::string_view(relative).substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return Refused("Empty or dot segment in path");
        }
        if (++segments > MaxSegments) {
            return Refused("Path too deep");
        }
        path.hidden = path.hidden || segment.starts_with('.');
        start = end + 1;
    }
    path.relative = std::move(relative);
    return path;
}

}  // namespace GmServer
