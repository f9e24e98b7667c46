/*
 * Fills the bank by synthesising each sound at its id's index.
 */
#include "engine/audio/SoundBank.h"

namespace Engine::Audio {

SoundBank::SoundBank() {
    for (size_t i = 0; i < SoundCount; ++i) {
        _sounds[i] = Synthesize(static_cast<SoundId>(i));
    }
}

}  // namespace Engine::Audio
