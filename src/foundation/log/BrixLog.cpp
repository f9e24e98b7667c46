#include "foundation/log/BrixLog.h"

#include "engine/core/StaticState.h"
#include "engine/log/Log.h"

namespace BrixelLog {

bool BrixLog::IsDebugModeOn = false;

namespace {
const bool kReset = Engine::StaticState::RegisterReset([] { BrixLog::IsDebugModeOn = false; });
}  // namespace

std::string BrixLog::ComponentName() const {
    return _componentName.empty() ? std::string() : "[" + _componentName + "] ";
}

void BrixLog::Debug(std::string_view log, std::string_view prefix) const {
    if (Allows(DebugLevels::Debug)) {
        ShowLog(log, DebugLevels::Debug, prefix);
    }
}

void BrixLog::Info(std::string_view log, std::string_view prefix) const {
    if (Allows(DebugLevels::Info)) {
        ShowLog(log, DebugLevels::Info, prefix);
    }
}

void BrixLog::Warning(std::string_view log, std::string_view prefix) const {
    if (Allows(DebugLevels::Warning)) {
        ShowLog(log, DebugLevels::Warning, prefix);
    }
}

void BrixLog::Error(std::string_view log, std::string_view prefix) const {
    if (Allows(DebugLevels::Error)) {
        ShowLog(log, DebugLevels::Error, prefix);
    }
}

void BrixLog::ShowLog(std::string_view log, DebugLevels debugLevel, std::string_view prefix) const {
    std::string bracketed = prefix.empty() ? std::string() : "[" + std::string(prefix) + "]";
    std::string line = ComponentName() + bracketed + ": " + std::string(log);
    if (!IsDebugModeOn) {
        return;
    }
    switch (debugLevel) {
        case DebugLevels::Debug:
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
