#pragma once

namespace Engine {

// The engine's log channels, in rising severity.
enum class LogChannel { Info, Warning, Error, Exception };

const char* ToString(LogChannel channel);

}  // namespace Engine
