#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "engine/events/Delegate.h"

namespace Engine {
class Runtime;
}

namespace BrixelFight {

class LevelTally;
class ScriptedPlayer;

// A scripted player at the game's screen, and the tally of each level it plays:
// the player looks once per frame in the input phase, and each level's end (when
// the player leaves the game-over panel, after the payout) is handed on as its
// JSON line (see LevelTally). Detaches from the game when it goes.
class AutoplaySession {
public:
    using LevelEnded = std::function<void(const nlohmann::ordered_json& line)>;

    AutoplaySession(Engine::Runtime& runtime, std::optional<uint32_t> seed, double winRate,
                    LevelEnded onLevelEnded);
    ~AutoplaySession();
    AutoplaySession(const AutoplaySession&) = delete;
    AutoplaySession& operator=(const AutoplaySession&) = delete;

    int LevelsEnded() const;
    // A level has started and no fighter has died yet.
    bool InFight() const;
    // Real seconds on the runtime's clock when the game last moved on (a level began
    // or ended); a game stuck longer than a level may take is not moving.
    double MovedAt() const;

private:
    struct State;

    std::shared_ptr<State> _state;
    Engine::Delegate<> _started;
    Engine::Delegate<> _levelStarted;
    Engine::Delegate<bool> _completed;
    Engine::Delegate<bool> _ended;
};

}  // namespace BrixelFight
