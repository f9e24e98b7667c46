/*
 * Finds a move type's text by a linear search of its name table, falling back to the decimal
 * number.
 */
#include "match/skills/SkillTypeName.h"

namespace Game::Scripts::Skills {

std::string SkillTypeName(Models::SkillType skillType) {
    for (const auto& entry : Engine::EnumNames<Models::SkillType>::Names) {
        if (entry.value == skillType) {
            return std::string(entry.name);
        }
    }
    return std::to_string(static_cast<int>(skillType));
}

}  // namespace Game::Scripts::Skills
