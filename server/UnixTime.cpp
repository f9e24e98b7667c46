/*
 * Truncates the system clock to whole milliseconds; clock adjustments can make later values
 * smaller.
 */
#include "UnixTime.h"

#include <chrono>

namespace GmServer {

std::int64_t UnixTimeMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace GmServer
