#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <boost/beast/http/message.hpp>

#include "ServiceAnswer.h"

namespace GmServer {

using RequestHead = boost::beast::http::request_header<>;

// The path of a request target: percent-decoded, without its query; the raw
// target when its escapes are broken.
std::string RequestPath(std::string_view target);

// Whatever is wrong with a POST that its headers show, so that its body is
// never read: the connection is closed after the answer instead.
std::optional<ServiceAnswer> RefusalBeforeBody(const RequestHead& head, std::string_view path,
                                               std::size_t maxBodyBytes,
                                               std::size_t maxHeaderLines);

// The parser refuses a Content-Length too long for 64 bits as malformed;
// the service counts it as a body over any limit.
bool DeclaresLengthPast64Bits(std::string_view rawHead);

}  // namespace GmServer
