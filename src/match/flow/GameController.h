#pragma once

#include <functional>
#include <string>

#include "engine/events/Event.h"
#include "foundation/log/BrixLog.h"
#include "foundation/utils/SingletonBehaviour.h"
#include "screens/models/GameFlowEvents.h"

namespace Game::Scripts::Controllers {

// The run of the game as a whole: the start-up behind the loading panel, the
// loop of levels and what is saved and reported at the end of each game.
class GameController : public BrixelUtils::SingletonBehaviour<GameController> {
public:
    static Engine::Event<bool> Initialized;
    // The coin counter lives below the game flow, so the event is kept with it.
    static constexpr auto& InsufficientFundOccured =
        Models::GameFlowEvents::InsufficientFundOccured;

    bool IsInitialized() const { return _isInitialized; }
    void SetIsInitialized(bool value);

    void InitializeGame();
    void LoadMiniGame();
    void OnGameStarted();
    void OnGameEnded(bool success);
    void DoAfterInitialized(std::function<void()> action);
    // Raises the coin counter's shake for shop-like code.
    void InsufficientFunds();

    // Why the game cannot start (a bad move list, an empty level list, a level
    // entry without its asset); empty when it can.
    const std::string& StartFault() const { return _startFault; }

protected:
    void OnAwake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // The covered step: the level in, or the loading panel back with the reason.
    void LoadLevelBehindCover();

    bool _isInitialized = false;
    std::string _startFault;
    BrixelLog::BrixLog _log{"GameController", BrixelLog::DebugLevels::Info};
};

}  // namespace Game::Scripts::Controllers
