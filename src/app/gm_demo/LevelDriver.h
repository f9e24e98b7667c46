#pragma once

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/loop/Stopwatch.h"

namespace GmDemo {

// Plays level steps the way the game does, without the fight: a step starts, ends
// two seconds later (a win every K-th step, otherwise a loss), and after a one-second
// break the next one starts. Its clocks stand still while the application is
// paused, as a paused game on a phone does not run.
class LevelDriver : public Engine::Component {
public:
    static constexpr double PlaySeconds = 2.0;
    static constexpr double BreakSeconds = 1.0;
    static constexpr int Win = 1;
    static constexpr int Loss = 0;

    LevelDriver(int levels, int winEvery);

    // Raised with the step number, counted from 1.
    Engine::Event<int> StepStarted;
    // Raised with the step number and its status (Win or Loss).
    Engine::Event<int, int> StepStopped;

    // Starts the first step (once; later calls do nothing).
    void Begin();
    bool IsFinished() const { return _phase == Phase::Finished; }

protected:
    void OnUpdate() override;
    void OnApplicationPause(bool paused) override;

private:
    enum class Phase { Waiting, Playing, Break, Finished };

    void StartStep();
    void StopStep();

    int _levels;
    int _winEvery;
    int _step = 0;
    Phase _phase = Phase::Waiting;
    bool _paused = false;
    Engine::Stopwatch _phaseClock;
};

}  // namespace GmDemo
