#pragma once

#include "engine/core/Handle.h"
#include "foundation/utils/SerializableDictionary.h"
#include "match/utility/tutorials/TutorialBase.h"
#include "match/utility/tutorials/TutorialType.h"

namespace Game::Scripts::Utility::Tutorials {

// The hint object for each kind of hint, as scene files write it.
class TutorialDictionary
    : public BrixelUtils::SerializableDictionary<TutorialType, Engine::Handle<TutorialBase>> {};

}  // namespace Game::Scripts::Utility::Tutorials
