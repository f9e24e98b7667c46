#pragma once

#include <functional>

namespace Engine {

// What a routine can yield besides nullptr (next frame), a custom wait and
// another routine. They have constructors on purpose: g++ 12 destroys an
// aggregate temporary made inside a co_yield expression twice, and so it does
// a lambda closure made there. Build a wait whose lambda captures anything
// with a destructor in a named local first.
struct WaitSeconds {  // game time, scaled by the time scale
    explicit WaitSeconds(double s) : seconds(s) {}
    double seconds;
};
struct WaitRealSeconds {  // real time, unaffected by the time scale
    explicit WaitRealSeconds(double s) : seconds(s) {}
    double seconds;
};
struct WaitEndOfFrame {
    WaitEndOfFrame() {}
};
struct WaitFixedStep {
    WaitFixedStep() {}
};
struct WaitUntil {  // checked once per frame
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
};

}  // namespace Engine
