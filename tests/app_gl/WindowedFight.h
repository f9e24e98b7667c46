#pragma once

#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "app/game/AutoplaySession.h"
#include "app/game/FightGame.h"
#include "app/game/GameWindow.h"
#include "engine/render/Bitmap.h"
#include "support/TempDir.h"

namespace WindowTests {

// The real game in a hidden window of its own, as brixel-fight runs it: the GL
// backend drawing at the window's size, SDL's events as its input, a fixed
// 1/60 s step, seeded, offline (nothing listens at the tracker), its settings in
// a fresh data directory. With a scripted player when asked.
class WindowedFight {
public:
    struct Setup {
        glm::ivec2 window{400, 400};
        uint32_t seed = 3;
        bool autoplay = true;
        double winRate = 1.0;
    };

    explicit WindowedFight(const Setup& setup);
    ~WindowedFight();

    // Empty when the window opened and the game started; else why not.
    const std::string& Problem() const { return _problem; }

    void Step();
    // Steps until `seconds` of simulated time have passed since the start; only the
    // last frames before are drawn.
    void StepTo(double seconds);
    // Steps until `done` holds, at most `maxSeconds`; whether it came to hold.
    template <class Condition>
    bool StepUntil(Condition done, double maxSeconds) {
        const double end = Now() + maxSeconds;
        while (!done()) {
            if (Now() >= end) {
                return false;
            }
            Step();
        }
        return true;
    }
    double Now() const;

    // A left click through SDL's event queue at a pixel of the frame (origin
    // bottom left), at the window point where that pixel is shown.
    void ClickAt(glm::vec2 framePixel);
    glm::ivec2 FrameSize() const;

    Engine::Render::Bitmap ReadPixels() const { return _window->ReadPixels(); }
    BrixelFight::FightGame& Game() { return *_game; }
    BrixelFight::GameWindow& Window() { return *_window; }

private:
    TestSupport::TempDir _data;
    std::string _problem;
    std::unique_ptr<BrixelFight::GameWindow> _window;
    std::unique_ptr<BrixelFight::FightGame> _game;
    std::unique_ptr<BrixelFight::AutoplaySession> _session;
};

}  // namespace WindowTests
