#pragma once

namespace Engine {

// Something that can shake in the player's hands: a game controller's motors, a
// phone's vibrator.
class RumbleDevice {
public:
    virtual ~RumbleDevice() = default;
    // strength 0..1, for about `milliseconds`.
    virtual void Rumble(float strength, int milliseconds) = 0;
};

// The game's way to rumble: Rumble::Play from the main thread. Without an
// installed device (headless runs, a desktop without a controller) it does nothing.
class Rumble {
public:
    // Longer asks are cut to this: a rumble is a short accent, never a buzz.
    static constexpr int MaxMilliseconds = 1000;

    static void Play(float strength, int milliseconds);
    // The device outlives the Uninstall (or the static-state reset).
    static void Install(RumbleDevice& device);
    static void Uninstall();
};

}  // namespace Engine
