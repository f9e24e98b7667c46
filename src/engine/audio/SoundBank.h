#pragma once

#include <array>

#include "engine/audio/SoundBuffer.h"
#include "engine/audio/SoundId.h"

namespace Engine::Audio {

// Every sound of the game, synthesised once when the bank is made (a few
// milliseconds; no sample files). Attacks ramp over 2-3 ms and each sound peaks
// below full scale.
class SoundBank {
public:
    SoundBank();

    const SoundBuffer& Get(SoundId id) const { return _sounds[static_cast<size_t>(id)]; }

private:
    std::array<SoundBuffer, SoundCount> _sounds;
};

// The recipe of one sound.
SoundBuffer Synthesize(SoundId id);

}  // namespace Engine::Audio
