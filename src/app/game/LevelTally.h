#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/game/HeldComponent.h"

namespace Game::Scripts::Behaviours {
class BotBehaviour;
class PlayerBehaviour;
}  // namespace Game::Scripts::Behaviours

namespace BrixelFight {

// Counts one level as the screen shows it: from the fighters' starting health on,
// each drop of a fighter's health is a hit by the other fighter, the drop its
// damage. A rise counts nothing.
class LevelTally {
public:
    struct Side {
        int hits = 0;
        int damage = 0;
    };

    void Begin(int levelNumber, std::string asset, double now, int64_t frame);
    // Takes both fighters' health now as their starting health (once the level has
    // handed it out); nothing counts before.
    void Baseline(const Engine::Scene& scene);
    // Reads both fighters' health from the scene.
    void Observe(const Engine::Scene& scene);
    void Complete(bool isSuccess);
    // The level's JSON line: "level", "asset", "result" ("win", "loss" or "none"
    // when it never completed), "playerHits", "playerDamage", "botHits", "botDamage",
    // "score", "coins", "seconds" and "frames". Ends the level.
    nlohmann::ordered_json End(int score, int coins, double now, int64_t frame);

    bool InLevel() const { return _inLevel; }
    double StartedAt() const { return _startedAt; }
    const Side& Player() const { return _player; }
    const Side& Bot() const { return _bot; }

private:
    static void Follow(std::optional<int>& last, int health, Side& attacker);

    bool _inLevel = false;
    bool _counting = false;
    int _levelNumber = 0;
    std::string _asset;
    double _startedAt = 0.0;
    int64_t _startFrame = 0;
    std::optional<bool> _result;
    std::optional<int> _playerHealth;
    std::optional<int> _botHealth;
    Side _player;
    Side _bot;
    HeldComponent<const Game::Scripts::Behaviours::PlayerBehaviour> _playerFighter;
    HeldComponent<const Game::Scripts::Behaviours::BotBehaviour> _botFighter;
};

}  // namespace BrixelFight
