#pragma once

#include <chrono>
#include <cstdint>

#include "engine/platform/Platform.h"

namespace Engine {

// Where the frame loop reads real time from: the platform's steady clock in a game,
// a clock the test moves by hand in a test.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double NowSeconds() const = 0;
};

class SteadyClock final : public Clock {
public:
    double NowSeconds() const override {
        using namespace std::chrono;
        return duration<double>(Platform::Current().SteadyNow().time_since_epoch()).count();
    }
};

// Counts whole nanoseconds, so that many small steps add up without drift.
class FakeClock final : public Clock {
public:
    double NowSeconds() const override { return static_cast<double>(_nanoseconds) * 1e-9; }
    int64_t Nanoseconds() const { return _nanoseconds; }
    void SetNanoseconds(int64_t nanoseconds) { _nanoseconds = nanoseconds; }
    void Advance(double seconds) { _nanoseconds += static_cast<int64_t>(seconds * 1e9 + 0.5); }

private:
    int64_t _nanoseconds = 0;
};

}  // namespace Engine
