#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/log/LogChannel.h"

namespace Engine {

// Collects every log line written while it lives (a test's view of the logs).
class LogCapture {
public:
    struct Line {
        LogChannel channel;
        std::string text;
    };

    explicit LogCapture(bool echoToStderr = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    std::vector<std::string> Texts(LogChannel channel) const;
    // True when some line of the channel contains the fragment.
    bool Contains(LogChannel channel, std::string_view fragment) const;
    size_t Count(LogChannel channel, std::string_view fragment) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
};

}  // namespace Engine
