/*
 * Assembles a log line from the component name, a prefix and the text, then hands it to the engine
 * log by level. ShowLog tests only the process-wide switch; each logger's own threshold is tested
 * earlier, in Write.
 */
#include "foundation/log/BrixLog.h"

#include "engine/core/StaticState.h"
#include "engine/log/Log.h"

namespace BrixelLog {

bool BrixLog::IsDebugModeOn = false;

namespace {
const bool kBrixLogReset =
    Engine::StaticState::RegisterReset([] { BrixLog::IsDebugModeOn = false; });
}  // namespace

std::string BrixLog::ComponentName() const {
    return _componentName.empty() ? std::string() : "[" + _componentName + "] ";
}

void BrixLog::ShowLog(std::string_view log, DebugLevels debugLevel, std::string_view prefix) const {
    // Checked first: with logging off a call costs a branch, not a string.
    if (!PassesSwitch(debugLevel)) {
        return;
    }
    std::string line;
    // The fixed punctuation takes at most seven characters (three for the name, two for the
    // prefix, two before the text), so 8 covers it.
    line.reserve(_componentName.size() + prefix.size() + log.size() + 8);
    if (!_componentName.empty()) {
        line.append("[").append(_componentName).append("] ");
    }
    if (!prefix.empty()) {
        line.append("[").append(prefix).append("]");
    }
    // Name "Shop", prefix "net" and text "ok" give "[Shop] [net]: ok".
    line.append(": ").append(log);
    switch (debugLevel) {
        case DebugLevels::Debug:
            // Sent as an engine warning, so only the tag marks it as debug output.
            Engine::Log::Warning("[DEBUG] " + line);
            break;
        case DebugLevels::Info:
            Engine::Log::Info(line);
            break;
        case DebugLevels::Warning:
            Engine::Log::Warning(line);
            break;
        case DebugLevels::Exception:
            Engine::Log::Exception(line);
            break;
        case DebugLevels::Error:
        case DebugLevels::Special:
            Engine::Log::Error(line);
            break;
        case DebugLevels::None:
            break;
    }
}

}  // namespace BrixelLog
