#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/routines/Routine.h"
#include "foundation/utils/SingletonBehaviour.h"
#include "match/level/LevelBehaviour.h"

namespace Engine {
class Template;
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Controllers {

// One level at a time: which level asset the player level plays, starting
// it, and turning its result into the game-over panel.
class InGameController : public BrixelUtils::SingletonBehaviour<InGameController> {
public:
    static constexpr const char* LevelPathPrefix = "Levels/Level_";
    static constexpr float GameOverDelayInSeconds = 1.0f;
    static constexpr int MinScore = 100;
    static constexpr int MaxScoreExclusive = 200;

    static Engine::FieldList<InGameController> Fields();

    static Engine::Event<> GameStarted;
    static Engine::Event<bool> GameEnded;

    // Instantiates and initialises the level of the current player level;
    // false (with one error line, nothing left in the scene) when it cannot.
    bool Initialize(std::function<void()> callback);
    // The level template for that level number; empty with one error line
    // when the list is empty or the entry's asset does not load.
    std::shared_ptr<const Engine::Template> GetLevelToLoad(int playerLevel) const;
    void StartGame();
    void EndGame(bool success);
    void OnLevelCompleted(bool isSuccess);
    void RegisterEvents();
    void UnRegisterEvents();
    Engine::Routine EndGameRoutine(bool success);
    void Dispose();

    // Why the level list cannot be played (empty, or an entry whose asset does
    // not load or holds no playable level); empty when every entry can.
    std::string Fault() const;

    Behaviours::LevelBehaviour* CurrentLevel() const { return _currentLevel.Get(); }
    const std::vector<std::string>& Levels() const { return _levelList; }

protected:
    void OnAwake() override {}

private:
    // The reason the template at `path` holds no playable level; empty when it does.
    static std::string LevelFault(const std::string& path);

    std::vector<std::string> _levelList;
    Engine::Handle<Behaviours::LevelBehaviour> _currentLevel;
    bool _registered = false;
};

}  // namespace Game::Scripts::Controllers
