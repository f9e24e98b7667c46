#pragma once

#include <functional>

namespace Engine {

// What a routine can yield besides nullptr (next frame), a custom wait and
// another routine.
struct WaitSeconds {  // game time, scaled by the time scale
    double seconds;
};
struct WaitRealSeconds {  // real time, unaffected by the time scale
    double seconds;
};
struct WaitEndOfFrame {};
struct WaitFixedStep {};
struct WaitUntil {  // checked once per frame
    std::function<bool()> condition;
};

}  // namespace Engine
