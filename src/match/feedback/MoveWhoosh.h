#pragma once

#include "engine/audio/SoundId.h"
#include "screens/models/SkillType.h"

namespace Game::Scripts::Behaviours {

// The whoosh of each move's swing.
Engine::Audio::SoundId MoveWhoosh(Models::SkillType move);

}  // namespace Game::Scripts::Behaviours
