#pragma once

namespace Game::Scripts::Behaviours {

// What the screens need to know of a fighter that took a hit: whose bar falls.
// The fighters themselves live in the match layer.
class IFighter {
public:
    virtual ~IFighter() = default;
    virtual bool IsPlayerFighter() const = 0;
};

}  // namespace Game::Scripts::Behaviours
