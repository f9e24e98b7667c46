#pragma once

#include "engine/audio/SoundId.h"

namespace Engine {
class FrameLoop;
}

namespace Engine::Audio {

class AudioDevice;
class Mixer;

// The game's way to make a sound: Sound::Play from anywhere on the main thread.
// Without an installed output (tests, headless runs) a play does nothing.
class Sound {
public:
    static void Play(SoundId id, float gain = 1.0f);

    // Renders `mixer` into `device` in each frame's render phase, and stops while
    // the application is paused. Both outlive the frame loop or the Uninstall,
    // whichever comes first.
    static void Install(FrameLoop& loop, Mixer& mixer, AudioDevice& device);
    static void Uninstall();
    // The application's pause, forwarded by whoever hears it first.
    static void SetPaused(bool paused);
    static Mixer* CurrentMixer();
};

}  // namespace Engine::Audio
