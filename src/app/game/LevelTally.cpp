/*
 * Turns successive health readings of two fighters into hits and damage for one level. Begin
 * clears the tally, Baseline takes the first readings, Observe compares later ones, and End
 * reports the totals; Observe does nothing before Baseline.
 */
#include "app/game/LevelTally.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "match/fighters/BotBehaviour.h"
#include "match/fighters/PlayerBehaviour.h"

namespace BrixelFight {

void LevelTally::Begin(int levelNumber, std::string asset, double now, int64_t frame) {
    *this = LevelTally();
    _inLevel = true;
    _levelNumber = levelNumber;
    _asset = std::move(asset);
    _startedAt = now;
    _startFrame = frame;
}

// Clearing the old readings makes the Observe below only record, so health handed out at the start
// is never counted as damage.
void LevelTally::Baseline(const Engine::Scene& scene) {
    if (!_inLevel) {
        return;
    }
    _counting = true;
    _playerHealth.reset();
    _botHealth.reset();
    Observe(scene);
}

void LevelTally::Observe(const Engine::Scene& scene) {
    if (!_inLevel || !_counting) {
        return;
    }
    if (const auto* player = _playerFighter.Find(scene)) {
        Follow(_playerHealth, player->Health, _bot);
    }
    if (const auto* bot = _botFighter.Find(scene)) {
        Follow(_botHealth, bot->Health, _player);
    }
}

// Readings of 100, 80, 90 and 70 give two hits and 40 damage, because a rise also becomes the new
// reference.
void LevelTally::Follow(std::optional<int>& last, int health, Side& attacker) {
    if (last && health < *last) {
        ++attacker.hits;
        attacker.damage += *last - health;
    }
    last = health;
}

// The first result stands; later calls change nothing.
void LevelTally::Complete(bool isSuccess) {
    if (_inLevel && !_result) {
        _result = isSuccess;
    }
}

nlohmann::ordered_json LevelTally::End(int score, int coins, double now, int64_t frame) {
    _inLevel = false;
    return {
        {"level", _levelNumber},
        {"asset", _asset},
        {"result", !_result ? "none" : (*_result ? "win" : "loss")},
        {"playerHits", _player.hits},
        {"playerDamage", _player.damage},
        {"botHits", _bot.hits},
        {"botDamage", _bot.damage},
        {"score", score},
        {"coins", coins},
        {"seconds", now - _startedAt},
        {"frames", frame - _startFrame},
    };
}

}  // namespace BrixelFight
