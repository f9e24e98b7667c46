/*
 * Sums finished spans and adds the open one only on reading, so runs of 2 s and 3 s with a pause
 * between read 5 s.
 */
#include "engine/loop/Stopwatch.h"

#include "engine/loop/Time.h"

namespace Engine {

void Stopwatch::Start() {
    if (!_running) {
        _startedAt = Time::RealtimeSinceStartup();
        _running = true;
    }
}

void Stopwatch::Stop() {
    if (_running) {
        _accumulated += Time::RealtimeSinceStartup() - _startedAt;
        _running = false;
    }
}

void Stopwatch::Reset() {
    _accumulated = 0.0;
    _running = false;
}

void Stopwatch::Restart() {
    // Needed first, because Start ignores a watch that is already running.
    Reset();
    Start();
}

double Stopwatch::ElapsedSeconds() const {
    return _running ? _accumulated + (Time::RealtimeSinceStartup() - _startedAt) : _accumulated;
}

}  // namespace Engine
