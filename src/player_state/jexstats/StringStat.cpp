/*
 * Gives boxed access to a text stat; a write marks it dirty only when the text differs.
 */
#include "player_state/jexstats/StringStat.h"

namespace Plugins::JexStats {

void StringStat::Reconstruct(const std::string&) {}

std::any StringStat::GetBoxed(const StatType& type) {
    ValidateType(type);
    return Current;
}

bool StringStat::SetBoxed(const StatType& type, std::any value) {
    ValidateType(type);
    // Refers into this call's own any, so the text can be moved out.
    std::string& next = std::any_cast<std::string&>(value);
    if (next == Current) {
        return false;
    }
    Current = std::move(next);
    SetIsDirty(true);
    return true;
}

}  // namespace Plugins::JexStats
