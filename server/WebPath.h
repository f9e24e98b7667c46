#pragma once

#include <string>
#include <string_view>

namespace GmServer {

// The file a request target names, relative to the web root: "index.html"
// for "/" and for any folder's path ending in '/'. Empty `relative` with the
// reason in `problem` when the target names no file that may be served.
struct WebPath {
    std::string relative;
    std::string problem;
    // The name is hidden (a segment starting with '.'): answered as missing.
    bool hidden = false;

    // Longest target looked at, query included, and most folders deep.
    static constexpr std::size_t MaxTargetBytes = 2048;
    static constexpr std::size_t MaxSegments = 32;

    static WebPath Of(std::string_view target);
};

}  // namespace GmServer
