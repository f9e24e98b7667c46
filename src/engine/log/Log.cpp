/*
 * Hands each line to a single receiver: the newest sink on a process-wide stack, or stderr while
 * that stack is empty.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Engine {

namespace {

std::vector<Log::Sink>& Sinks() {
    // Built on first use, so logging also works from static initialisers in other files.
    static std::vector<Log::Sink> sinks;
    return sinks;
}

void WriteToStderr(LogChannel channel, std::string_view message) {
    std::string line = std::string(ToString(channel)) + ": " + std::string(message) + "\n";
    // Written by length in one call, so zero bytes in the message do not cut the line.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

const char* ToString(LogChannel channel) {
    switch (channel) {
        case LogChannel::Info:
            return "info";
        case LogChannel::Warning:
            return "warning";
        case LogChannel::Error:
            return "error";
        case LogChannel::Exception:
            return "exception";
    }
    return "unknown";
}

void Log::Write(LogChannel channel, std::string_view message) {
    auto& sinks = Sinks();
    if (sinks.empty()) {
        WriteToStderr(channel, message);
        return;
    }
    // The sink runs in place inside the vector, so it must not push or pop sinks itself.
    sinks.back()(channel, message);
}

void Log::PushSink(Sink sink) {
    Sinks().push_back(std::move(sink));
}

void Log::PopSink() {
    if (!Sinks().empty()) {
        Sinks().pop_back();
    }
}

}  // namespace Engine
