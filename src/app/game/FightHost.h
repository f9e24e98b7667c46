#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "app/game/FightOptions.h"

namespace Engine {
class SdlAudioDevice;
}

namespace BrixelFight {

class GameWindow;
class FightGame;

// The composition root of brixel-fight: the settings store in the data directory,
// then the game, drawn in the given window or (without one) headless. Without
// autoplay it runs on the real clock until stopped (the window closed); with
// autoplay it runs a fixed 1/60 s step (headless as fast as the machine allows, in
// a window at the frame rate), a scripted player plays the asked levels and
// each level's end is one JSON line. A screenshot run ends at its moment with the
// frame drawn then written to its file.
class FightHost {
public:
    // Simulated seconds a level may take before autoplay gives up on it.
    static constexpr double MaxLevelSeconds = 600.0;
    // Wall seconds that requests already on the wire at the end may take to finish.
    static constexpr double QuitGraceSeconds = 5.0;
    // Frames without a request on the wire after which the last reports count as sent.
    static constexpr int SettleFrames = 120;
    // Frames drawn before a screenshot's own; the ones before are only simulated.
    static constexpr int WarmUpFrames = 10;

    // The window, when given, outlives the run.
    FightHost(FightOptions options, std::string secretKey, std::ostream& lines,
              GameWindow* window = nullptr);

    // Runs until stopped or the autoplay is done; the process's exit code.
    int Run();

private:
    int RunLaunch();
    int Autoplay(FightGame& game);
    int Screenshot(FightGame& game);
    static void Settle(FightGame& game);
    // SDL's audio in a window (but not for a screenshot) or when asked; empty (with
    // a warning) when none opens.
    std::unique_ptr<Engine::SdlAudioDevice> OpenAudio() const;

    FightOptions _options;
    std::string _secretKey;
    std::ostream& _lines;
    GameWindow* _window;
};

}  // namespace BrixelFight
