#pragma once

#include <string>

#include "screens/models/SkillType.h"

namespace Game::Scripts::Skills {

// The move type's member name, which is also its animation trigger; the
// number for a value outside the seven.
std::string SkillTypeName(Models::SkillType skillType);

}  // namespace Game::Scripts::Skills
