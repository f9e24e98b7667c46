#pragma once

#include <cstdint>

namespace GmServer {

// Milliseconds since 1970-01-01 UTC: the service's one time format.
std::int64_t UnixTimeMs();

}  // namespace GmServer
