#pragma once

#include <ostream>
#include <string>

#include "app/gm_demo/DemoOptions.h"

namespace Engine {
class Runtime;
}

namespace BrixelApp {
class FrameClock;
}

namespace GmDemo {

class EventPrinter;
class LevelDriver;

// The composition root of gm-demo: the platform, the data directory, the engine loop
// on the demo's frame clock and a first scene with the game's backend controller and
// a level driver, run for the asked time with the asked pause, then quit as a game
// quits.
class DemoHost {
public:
    // Frames per second of the demo's clock; the wall clock sees the time scale times
    // as many.
    static constexpr double FramesPerSecond = 60.0;
    // Wall seconds that requests already on the wire at quit may take to finish.
    static constexpr double QuitGraceSeconds = 2.0;

    DemoHost(DemoOptions options, std::string secretKey, std::ostream& events);

    // Runs until the time is up or a stop was requested; the process's exit code.
    int Run();

private:
    int RunLaunch();
    void BuildFirstScene(Engine::Runtime& runtime, EventPrinter& printer);
    void AddLevelDriver(Engine::Runtime& runtime, EventPrinter& printer);
    // The frame service that sends pause, resume and quit at their times.
    void FollowTimeline(Engine::Runtime& runtime);
    void RunFrames(Engine::Runtime& runtime, BrixelApp::FrameClock& clock) const;

    DemoOptions _options;
    std::string _secretKey;
    std::ostream& _events;
    bool _pauseSent = false;
    bool _resumeSent = false;
};

}  // namespace GmDemo
