#pragma once

namespace Engine {

// Measures real time on the running Runtime's clock, so tests drive it with
// their fake clock.
class Stopwatch {
public:
    void Start();
    void Stop();
    void Reset();
    void Restart();
    bool IsRunning() const { return _running; }
    double ElapsedSeconds() const;

private:
    double _accumulated = 0.0;
    double _startedAt = 0.0;
    bool _running = false;
};

}  // namespace Engine
