#pragma once

#include <string_view>

namespace GmServer {

// Whether an Accept-Encoding value lets the answer come in `coding` ("br",
// "gzip"): named, or covered by "*", with a weight above zero.
bool AcceptsCoding(std::string_view acceptEncoding, std::string_view coding);

// Whether an If-None-Match value names `etag` (a quoted strong tag), weakly
// compared as that header asks, or is "*".
bool MatchesEntityTag(std::string_view ifNoneMatch, std::string_view etag);

}  // namespace GmServer
