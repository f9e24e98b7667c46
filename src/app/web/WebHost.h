#pragma once

#include <memory>

namespace Engine {
class SdlAudioDevice;
class WebRumble;
}  // namespace Engine

namespace BrixelFight {
class FightGame;
class GameWindow;
}  // namespace BrixelFight

namespace BrixelWeb {

// The composition root of the game in a page. The browser owns the loop: the host asks
// for a callback on every animation frame and never blocks. The first frames only wait
// for the data folder to come back from the browser's storage; then the game starts in
// a canvas the size of the page, and each later frame is one game step.
class WebHost {
public:
    // Mounts the data folder and hands the loop to the browser; returns at once.
    static void Begin();

    ~WebHost();

private:
    WebHost() = default;
    static void OnAnimationFrame(void* host);
    void Frame();
    // False (logged) when the game cannot start: the loop then stops.
    bool Start();

    std::unique_ptr<BrixelFight::GameWindow> _window;
    std::unique_ptr<Engine::SdlAudioDevice> _audio;
    std::unique_ptr<Engine::WebRumble> _rumble;
    std::unique_ptr<BrixelFight::FightGame> _game;
};

}  // namespace BrixelWeb
