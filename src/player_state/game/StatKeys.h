#pragma once

namespace Game::Scripts::Models {

// The keys of the game's stats, which are also their keys in the settings store.
class StatKeys {
public:
    static constexpr const char* CurrencyAmount = "CurrencyAmount";
    static constexpr const char* PlayerLevel = "PlayerLevel";
    static constexpr const char* Vibration = "Vibration";
    static constexpr const char* FirstLevelCompleted = "FirstLevelCompleted";
};

}  // namespace Game::Scripts::Models
