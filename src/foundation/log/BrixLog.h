#pragma once

#include <string>
#include <string_view>

#include "foundation/log/DebugLevels.h"

namespace BrixelLog {

// A per-component logger: each class that logs owns one, named after itself,
// with a threshold. Nothing is written while the process-wide switch is off.
class BrixLog {
public:
    BrixLog(std::string componentName, DebugLevels debugLevel)
        : DebugLevel(debugLevel), _componentName(std::move(componentName)) {}

    static bool IsDebugModeOn;

    DebugLevels DebugLevel;

    // "[name] " (one trailing blank), or empty for a logger without a name.
    std::string ComponentName() const;
    void SetComponentName(std::string name) { _componentName = std::move(name); }

    void Debug(std::string_view log, std::string_view prefix = "") const;
    void Info(std::string_view log, std::string_view prefix = "") const;
    void Warning(std::string_view log, std::string_view prefix = "") const;
    void Error(std::string_view log, std::string_view prefix = "") const;

    // Formats and writes regardless of the threshold (the switch still applies).
    void ShowLog(std::string_view log, DebugLevels debugLevel, std::string_view prefix) const;

private:
    bool Allows(DebugLevels level) const {
        return static_cast<int>(DebugLevel) <= static_cast<int>(level);
    }

    std::string _componentName;
};

}  // namespace BrixelLog
