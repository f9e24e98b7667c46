#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class Runtime;
class RumbleDevice;
namespace Audio {
class AudioDevice;
class Mixer;
class SoundBank;
}  // namespace Audio
namespace Render {
class HeadlessRenderer;
class Renderer;
}  // namespace Render
}  // namespace Engine

namespace BrixelApp {
class FrameClock;
}

namespace BrixelFight {

// The game, drawn through the renderer it is given (a window's, or its own
// headless one that only counts): the platform with an upright phone's screen,
// the engine loop, the start-up hooks in their order, the backend controller and
// the main scene. The settings store and data directory are the caller's to set first.
class FightGame {
public:
    static constexpr const char* MainScene = "Scenes/Game";
    // A phone held upright, as the screens are laid out for.
    static constexpr int ScreenWidth = 1080;
    static constexpr int ScreenHeight = 1920;
    static constexpr float ScreenDpi = 400.0f;
    static constexpr double FramesPerSecond = 60.0;

    struct Setup {
        int gameId = 0;
        std::string secretKey;
        // Empty keeps the client's default.
        std::optional<std::string> trackerUrl;
        // Seeds the game's own draws; empty leaves them seeded from the system.
        std::optional<uint32_t> seed;
        // A fixed 1/60 s per frame, however long the frame took; else the real clock.
        bool fixedStep = false;
        // Draws every frame, at the platform's screen size; empty: a headless
        // renderer of the game's own, which only counts what it is given.
        Engine::Render::Renderer* renderer = nullptr;
        // Where the sound goes; empty: the game makes none.
        Engine::Audio::AudioDevice* audio = nullptr;
        float volume = 1.0f;
        bool muted = false;
        // What rumbles in the player's hands; empty: nothing does.
        Engine::RumbleDevice* rumble = nullptr;
    };

    explicit FightGame(Setup setup);
    ~FightGame();
    FightGame(const FightGame&) = delete;
    FightGame& operator=(const FightGame&) = delete;

    // Runs the start-up and loads the main scene; false (logged) when it cannot load.
    bool Start();
    // One frame; on the fixed step the clock first moves on by one frame. The host
    // calls it from a loop of its own: nothing in the game waits or loops.
    void Step();

    Engine::Runtime& Runtime() { return *_runtime; }
    // Empty on the real clock.
    BrixelApp::FrameClock* FixedClock() { return _fixedClock; }
    // The game's own headless renderer; empty when the setup gave one.
    Engine::Render::HeadlessRenderer* OwnRenderer() { return _ownRenderer.get(); }
    // Empty without an audio device.
    Engine::Audio::Mixer* Mixer() { return _mixer.get(); }

private:
    void AddBackendController();
    void StartSound();
    void AddFeedback();

    Setup _setup;
    BrixelApp::FrameClock* _fixedClock = nullptr;
    // Before the runtime, which draws through it until it goes.
    std::unique_ptr<Engine::Render::HeadlessRenderer> _ownRenderer;
    // Before the runtime too: its frames render the mix.
    std::unique_ptr<Engine::Audio::SoundBank> _sounds;
    std::unique_ptr<Engine::Audio::Mixer> _mixer;
    std::unique_ptr<Engine::Runtime> _runtime;
};

}  // namespace BrixelFight
