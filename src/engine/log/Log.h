#pragma once

#include <functional>
#include <string_view>

#include "engine/log/LogChannel.h"

namespace Engine {

// Writes engine log lines. By default every line goes to stderr; a pushed sink
// takes the lines instead (tests capture them this way) until it is popped.
class Log {
public:
    using Sink = std::function<void(LogChannel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogChannel::Info, message); }
    static void Warning(std::string_view message) { Write(LogChannel::Warning, message); }
    static void Error(std::string_view message) { Write(LogChannel::Error, message); }
    static void Exception(std::string_view message) { Write(LogChannel::Exception, message); }

    static void Write(LogChannel channel, std::string_view message);

    // Sinks nest: the most recently pushed one receives the lines.
    static void PushSink(Sink sink);
    static void PopSink();
};

}  // namespace Engine
