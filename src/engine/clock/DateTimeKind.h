#pragma once

namespace Engine {

// Whether a date-time is universal time, local time, or not said.
enum class DateTimeKind { Unspecified, Utc, Local };

}  // namespace Engine
