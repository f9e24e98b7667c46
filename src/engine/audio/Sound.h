#pragma once

#include "engine/audio/SoundId.h"

namespace Engine {
class Runtime;
}

namespace Engine::Audio {

class AudioDevice;
class Mixer;

// The game's way to make a sound: Sound::Play from anywhere on the main thread.
// Without an installed output (tests, headless runs) a play does nothing.
class Sound {
public:
    static void Play(SoundId id, float gain = 1.0f);

    // Renders `mixer` into `device` at the end of each of the runtime's frames,
    // and stops while the application is paused. Both outlive the runtime or the
    // Uninstall, whichever comes first.
    static void Install(Runtime& runtime, Mixer& mixer, AudioDevice& device);
    static void Uninstall();
    // The application's pause, forwarded by whoever hears it first.
    static void SetPaused(bool paused);
    static Mixer* CurrentMixer();
};

}  // namespace Engine::Audio
