#pragma once

#include <functional>

namespace Game::Scripts::Behaviours {

// Turns a started attack into a damage number between a minimum and a maximum.
class ITapTiming {
public:
    using Callback = std::function<void(int damage)>;

    virtual void SetMaxAndMin(int min, int max) = 0;
    // Delivers the damage to the callback once it is decided.
    virtual void ExecuteTapTiming(Callback onTapTimingCallback) = 0;

protected:
    ~ITapTiming() = default;
};

}  // namespace Game::Scripts::Behaviours
