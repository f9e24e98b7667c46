/*
 * Steps through a fixed number of levels on a stopwatch. Begin leaves Waiting, then OnUpdate
 * alternates Playing and Break until the last step ends in Finished. Pausing stops the stopwatch
 * without resetting it.
 */
#include "app/gm_demo/LevelDriver.h"

namespace GmDemo {

LevelDriver::LevelDriver(int levels, int winEvery) : _levels(levels), _winEvery(winEvery) {}

void LevelDriver::Begin() {
    if (_phase != Phase::Waiting) {
        return;
    }
    if (_levels <= 0) {
        _phase = Phase::Finished;
        return;
    }
    StartStep();
}

void LevelDriver::OnUpdate() {
    if (_paused) {
        return;
    }
    if (_phase == Phase::Playing && _phaseClock.ElapsedSeconds() >= PlaySeconds) {
        StopStep();
    } else if (_phase == Phase::Break && _phaseClock.ElapsedSeconds() >= BreakSeconds) {
        StartStep();
    }
}

void LevelDriver::OnApplicationPause(bool paused) {
    _paused = paused;
    if (paused) {
        _phaseClock.Stop();
    } else if (_phase == Phase::Playing || _phase == Phase::Break) {
        _phaseClock.Start();
    }
}

void LevelDriver::StartStep() {
    ++_step;
    _phase = Phase::Playing;
    _phaseClock.Reset();
    if (!_paused) {
        _phaseClock.Start();
    }
    StepStarted.Invoke(_step);
}

void LevelDriver::StopStep() {
    // With _winEvery at 3, steps 1 and 2 are losses and step 3 is a win. _winEvery must not be 0.
    const int status = _step % _winEvery == 0 ? Win : Loss;
    _phase = _step == _levels ? Phase::Finished : Phase::Break;
    _phaseClock.Reset();
    if (_phase == Phase::Break) {
        _phaseClock.Start();
    }
    // Raised last, so handlers see the new phase.
    StepStopped.Invoke(_step, status);
}

}  // namespace GmDemo
