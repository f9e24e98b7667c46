/*
 * Records log lines by keeping its own sink on the Log stack from construction to destruction,
 * then answers queries by scanning the stored lines.
 */
#include "engine/log/LogCapture.h"

#include <cstdio>

#include "engine/log/Log.h"

namespace Engine {

LogCapture::LogCapture(bool echoToStderr) {
    // The sink holds this, so the object must stay at one address while it is pushed.
    Log::PushSink([this, echoToStderr](LogChannel channel, std::string_view text) {
        _lines.push_back({channel, std::string(text)});
        if (echoToStderr) {
            std::fprintf(stderr, "%s: %.*s\n", ToString(channel), static_cast<int>(text.size()),
                         text.data());
        }
    });
}

LogCapture::~LogCapture() {
    // Removes whichever sink is on top, so nested captures must end in reverse order of creation.
    Log::PopSink();
}

std::vector<std::string> LogCapture::Texts(LogChannel channel) const {
    std::vector<std::string> texts;
    for (const auto& line : _lines) {
        if (line.channel == channel) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

bool LogCapture::Contains(LogChannel channel, std::string_view fragment) const {
    return Count(channel, fragment) > 0;
}

size_t LogCapture::Count(LogChannel channel, std::string_view fragment) const {
    size_t count = 0;
    for (const auto& line : _lines) {
        // An empty fragment matches every line of the channel.
        if (line.channel == channel && line.text.find(fragment) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

}  // namespace Engine
