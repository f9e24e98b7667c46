#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "app/game/FightOptions.h"
#include "app/game/LevelTally.h"
#include "app/game/ScriptedPlayer.h"

namespace Engine {
class Runtime;
}

namespace GmDemo {
class FrameClock;
}

namespace BrixelFight {

// The composition root of brixel-fight: the data directory, the platform, the
// engine loop, the start-up hooks and the backend controller, then the main
// scene. Headless it runs on the real clock until stopped; with autoplay it runs
// a fixed 1/60 s step as fast as the machine allows, a scripted player plays the
// asked levels and each level's end is one JSON line.
class FightHost {
public:
    static constexpr const char* MainScene = "Scenes/Game";
    // A phone held upright, as the screens are laid out for.
    static constexpr int HeadlessScreenWidth = 1080;
    static constexpr int HeadlessScreenHeight = 1920;
    static constexpr float HeadlessScreenDpi = 400.0f;
    static constexpr double FramesPerSecond = 60.0;
    // Simulated seconds a level may take before autoplay gives up on it.
    static constexpr double MaxLevelSeconds = 600.0;
    // Wall seconds that requests already on the wire at the end may take to finish.
    static constexpr double QuitGraceSeconds = 5.0;
    // Frames without a request on the wire after which the last reports count as sent.
    static constexpr int SettleFrames = 120;

    FightHost(FightOptions options, std::string secretKey, std::ostream& lines);

    // Runs until stopped or the autoplay is done; the process's exit code.
    int Run();

    // Safe to call from a signal handler: the loop quits at its next frame.
    static void RequestStop();
    // SIGINT and SIGTERM call RequestStop.
    static void InstallStopSignals();

private:
    int RunLaunch();
    void AddBackendController(Engine::Runtime& runtime);
    int Autoplay(Engine::Runtime& runtime, GmDemo::FrameClock& clock);
    static void Settle(Engine::Runtime& runtime, GmDemo::FrameClock& clock);
    // Requests already on the wire at quit, answered without further frames.
    static void LetRequestsFinish();

    FightOptions _options;
    std::string _secretKey;
    std::ostream& _lines;
    std::optional<ScriptedPlayer> _player;
    LevelTally _tally;
    bool _playing = false;
};

}  // namespace BrixelFight
