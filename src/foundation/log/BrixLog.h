#pragma once

#include <string>
#include <string_view>

#include "foundation/log/DebugLevels.h"

namespace BrixelLog {

// A per-component logger: each class that logs owns one, named after itself,
// with a threshold. Debug and info lines are written only while the process-wide
// switch is on; warnings and errors always are, so a failure says why by default.
class BrixLog {
public:
    BrixLog(std::string componentName, DebugLevels debugLevel)
        : DebugLevel(debugLevel), _componentName(std::move(componentName)) {}

    static bool IsDebugModeOn;

    DebugLevels DebugLevel;

    // "[name] " (one trailing blank), or empty for a logger without a name.
    std::string ComponentName() const;
    void SetComponentName(std::string name) { _componentName = std::move(name); }

    // Inline, so that a line that will not be written costs a branch at the call.
    void Debug(std::string_view log, std::string_view prefix = "") const {
        Write(log, DebugLevels::Debug, prefix);
    }
    void Info(std::string_view log, std::string_view prefix = "") const {
        Write(log, DebugLevels::Info, prefix);
    }
    void Warning(std::string_view log, std::string_view prefix = "") const {
        Write(log, DebugLevels::Warning, prefix);
    }
    void Error(std::string_view log, std::string_view prefix = "") const {
        Write(log, DebugLevels::Error, prefix);
    }

    // Formats and writes regardless of the threshold (the switch still applies).
    void ShowLog(std::string_view log, DebugLevels debugLevel, std::string_view prefix) const;

    // Whether a line at this level would be written; callers check it before they
    // build an expensive message.
    bool WillPrint(DebugLevels level) const { return Allows(level) && PassesSwitch(level); }

private:
    void Write(std::string_view log, DebugLevels level, std::string_view prefix) const {
        if (WillPrint(level)) {
            ShowLog(log, level, prefix);
        }
    }
    bool Allows(DebugLevels level) const {
        return static_cast<int>(DebugLevel) <= static_cast<int>(level);
    }
    static bool PassesSwitch(DebugLevels level) {
        return level != DebugLevels::None &&
               (IsDebugModeOn || static_cast<int>(level) >= static_cast<int>(DebugLevels::Warning));
    }

    std::string _componentName;
};

}  // namespace BrixelLog
