/*
 * Runs a scripted player against the live game and reports each level it finishes. Everything
 * mutable sits in one State, which the game's event handlers and a per-frame service both work on.
 * GameStarted opens a level in the tally, LevelBehaviour::Started takes its baseline, Completed
 * records the result, and GameEnded closes the level and passes its JSON line to the callback.
 * Between those events the frame service observes the scene and lets the player act.
 */
#include "app/game/AutoplaySession.h"

#include <nlohmann/json.hpp>

#include "app/game/LevelTally.h"
#include "app/game/ScriptedPlayer.h"
#include "engine/core/Scene.h"
#include "engine/runtime/Runtime.h"
#include "match/flow/InGameController.h"
#include "match/level/LevelBehaviour.h"
#include "player_state/game/PlayerData.h"
#include "screens/panels/GameOverPanel.h"

namespace BrixelFight {

using Game::Scripts::Behaviours::LevelBehaviour;
using Game::Scripts::Controllers::InGameController;
using Game::Scripts::Models::PlayerData;

namespace {

// The asset that the game flow loads for the player level it starts.
std::string LevelAsset(int playerLevel) {
    const InGameController* controller = InGameController::Instance();
    // An empty list would make the modulo below divide by zero, and a level under 1 would become a
    // huge number in the cast, so both give an empty path.
    if (controller == nullptr || controller->Levels().empty() || playerLevel < 1) {
        return {};
    }
    // Player levels count from 1 and wrap around the list: with 4 entries, level 5 gives (5 - 1) %
    // 4 = 0, the first entry again.
    const std::vector<std::string>& levels = controller->Levels();
    return InGameController::LevelPathPrefix +
           levels[static_cast<size_t>(playerLevel - 1) % levels.size()];
}

int ShownScore(const Engine::Scene& scene) {
    const auto* panel = scene.FindObjectOfType<Game::Scripts::Views::Panels::GameOverPanel>();
    return panel != nullptr && panel->Record() ? panel->Record()->Score : 0;
}

}  // namespace

struct AutoplaySession::State {
    State(Engine::Runtime& runtime, std::optional<uint32_t> seed, double winRate,
          LevelEnded onLevelEnded)
        : runtime(runtime), player(seed, winRate), onLevelEnded(std::move(onLevelEnded)) {}

    Engine::Runtime& runtime;
    ScriptedPlayer player;
    LevelTally tally;
    LevelEnded onLevelEnded;
    int ended = 0;
    bool completed = false;
    double movedAt = 0.0;
};

AutoplaySession::AutoplaySession(Engine::Runtime& runtime, std::optional<uint32_t> seed,
                                 double winRate, LevelEnded onLevelEnded)
    : _state(std::make_shared<State>(runtime, seed, winRate, std::move(onLevelEnded))) {
    // The handlers hold a plain reference to the state: the destructor removes them before the
    // shared pointer lets it go.
    State& state = *_state;
    // Counts from construction, so a wait for a first level that never begins shows up in MovedAt
    // too.
    state.movedAt = runtime.RealtimeNow();
    _started = InGameController::GameStarted.Add([&state] {
        const int playerLevel = PlayerData::Instance().PlayerLevel();
        state.movedAt = state.runtime.RealtimeNow();
        state.completed = false;
        state.tally.Begin(playerLevel, LevelAsset(playerLevel), state.movedAt,
                          state.runtime.Frame().frameCount);
        state.player.BeginLevel();
    });
    // The level raises it once it has handed out the fighters' health.
    _levelStarted =
        LevelBehaviour::Started.Add([&state] { state.tally.Baseline(state.runtime.GetScene()); });
    _completed = LevelBehaviour::Completed.Add([&state](bool isSuccess) {
        state.tally.Observe(state.runtime.GetScene());
        state.tally.Complete(isSuccess);
        state.completed = true;
    });
    _ended = InGameController::GameEnded.Add([&state](bool) {
        Engine::Scene& scene = state.runtime.GetScene();
        state.tally.Observe(scene);
        state.movedAt = state.runtime.RealtimeNow();
        const nlohmann::ordered_json line =
            state.tally.End(ShownScore(scene), PlayerData::Instance().CurrencyAmount(),
                            state.movedAt, state.runtime.Frame().frameCount);
        ++state.ended;
        // The level is already counted here, so a callback that asks LevelsEnded gets a number
        // that includes it.
        if (state.onLevelEnded) {
            state.onLevelEnded(line);
        }
    });
    // A frame service stays for the runtime's life: it plays only while this lives.
    runtime.AddService(Engine::FramePhase::Input, [weak = std::weak_ptr<State>(_state)] {
        if (std::shared_ptr<State> live = weak.lock()) {
            // Observed before the player acts, so the tally sees the scene as it was ahead of this
            // frame's input.
            live->tally.Observe(live->runtime.GetScene());
            live->player.Act(live->runtime);
        }
    });
}

AutoplaySession::~AutoplaySession() {
    InGameController::GameStarted.Remove(_started);
    LevelBehaviour::Started.Remove(_levelStarted);
    LevelBehaviour::Completed.Remove(_completed);
    InGameController::GameEnded.Remove(_ended);
}

int AutoplaySession::LevelsEnded() const {
    return _state->ended;
}

bool AutoplaySession::InFight() const {
    // The completed flag stays set until the next GameStarted, so time spent on the game-over
    // panel is not counted as fighting.
    return _state->tally.InLevel() && !_state->completed;
}

double AutoplaySession::MovedAt() const {
    return _state->movedAt;
}

}  // namespace BrixelFight
