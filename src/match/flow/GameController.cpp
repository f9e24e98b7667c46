#include "match/flow/GameController.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "backend/client/BrixGm.h"
#include "backend/controller/BrixGmControllerBase.h"
#include "backend/progress/BrixGmPlayerProgress.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/StaticState.h"
#include "engine/log/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/settings/Settings.h"
#include "engine/ui/UiInput.h"
#include "foundation/facebook/BrixFacebookController.h"
#include "match/flow/AssetController.h"
#include "match/flow/CrossfadeBehaviour.h"
#include "match/flow/InGameController.h"
#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "player_state/game/PlayerData.h"
#include "player_state/jexstats/PlayerStats.h"
#include "screens/models/GameContentTypes.h"
#include "screens/models/GameFlowEvents.h"

namespace Game::Scripts::Controllers {

using Behaviours::CrossfadeBehaviour;
using Models::PlayerData;
using Plugins::JexStats::PlayerStats;

Engine::Event<bool> GameController::Initialized;

namespace {
const bool kGameControllerReset =
    Engine::StaticState::RegisterReset([] { GameController::Initialized.Clear(); });
}  // namespace

namespace {

BrixelNavigation::PanelManager* Panels() {
    return BrixelNavigation::Nav::Panel();
}

// The content the game needs before its first level: the move list and the
// level list with every entry's asset.
std::string ContentFault() {
    // The checks stop at the first fault, so the result names one cause even when several parts
    // are wrong.
    AssetController* assets = AssetController::Instance();
    if (assets == nullptr) {
        return "the scene has no AssetController";
    }
    if (std::string fault = assets->Fault(); !fault.empty()) {
        return "the move list is not playable: " + fault;
    }
    InGameController* inGame = InGameController::Instance();
    if (inGame == nullptr) {
        return "the scene has no InGameController";
    }
    if (std::string fault = inGame->Fault(); !fault.empty()) {
        return "the level list is not playable: " + fault;
    }
    // LoadMiniGame can run without a crossfade, yet start-up through InitializeGame insists on
    // one.
    if (CrossfadeBehaviour::Instance() == nullptr) {
        return "the scene has no CrossfadeBehaviour";
    }
    return {};
}

}  // namespace

void GameController::OnAwake() {
    PlayerStats::Initialize(PlayerData::Stats());
    if (Engine::Runtime* runtime = Engine::Runtime::TryCurrent()) {
        runtime->Ui().SetMultiTouchEnabled(false);
    }
    if (BrixelNavigation::PanelManager* panels = Panels()) {
        panels->Open(Models::GameContentTypes::LoadingPanel);
    }
    // The initialisation callback may come after this object is destroyed; the handle then tests
    // false, where a captured this would dangle.
    Engine::Handle<GameController> self = this;
    BrixelGM::BrixGmControllerBase::DoAfterInitialized([self] {
        if (self) {
            self->InitializeGame();
        }
    });
}

// Raises the event on a change only. The flag is stored first because listeners, such as the one
// in DoAfterInitialized, read it back during the event.
void GameController::SetIsInitialized(bool value) {
    if (_isInitialized == value) {
        return;
    }
    _isInitialized = value;
    Initialized.Invoke(value);
}

void GameController::InitializeGame() {
    // Bad content would only fail later, mid-fight or behind the cover; refuse
    // it here, where the loading panel still explains the wait.
    _startFault = ContentFault();
    if (!_startFault.empty()) {
        Engine::Log::Error("GameController: the game cannot start: " + _startFault);
        return;
    }
    // Work queued through DoAfterInitialized runs inside this call, before the first level is
    // requested.
    SetIsInitialized(true);
    LoadMiniGame();
}

void GameController::LoadMiniGame() {
    // Attached before the fade starts: a cover without its image reports
    // covered at once, and the level then starts inside this call.
    InGameController::GameStarted.Add({this, &GameController::OnGameStarted});
    InGameController::GameEnded.Add({this, &GameController::OnGameEnded});
    Engine::Handle<GameController> self = this;
    auto covered = [self] {
        if (self) {
            self->LoadLevelBehindCover();
        }
    };
    if (CrossfadeBehaviour* crossfade = CrossfadeBehaviour::Instance()) {
        crossfade->BeginTransition(std::move(covered));
    } else {
        covered();
    }
}

void GameController::LoadLevelBehindCover() {
    InGameController* inGame = InGameController::Instance();
    // The level calls this callback from within Initialize, so the fade out has already been asked
    // for when true comes back.
    const bool loaded = inGame != nullptr && inGame->Initialize([] {
        if (CrossfadeBehaviour* crossfade = CrossfadeBehaviour::Instance()) {
            crossfade->EndTransition({});
        }
    });
    if (loaded) {
        return;
    }
    // Nothing to play: show why we wait instead of a covered screen.
    _startFault = "the level for player level " +
                  std::to_string(PlayerData::Instance().PlayerLevel()) + " cannot be loaded";
    Engine::Log::Error("GameController: " + _startFault);
    // No level will raise these events for this round, so the pair added in LoadMiniGame is taken
    // back.
    InGameController::GameStarted.Remove({this, &GameController::OnGameStarted});
    InGameController::GameEnded.Remove({this, &GameController::OnGameEnded});
    if (BrixelNavigation::PanelManager* panels = Panels()) {
        panels->ChangePanel(Models::GameContentTypes::LoadingPanel);
    }
    // The cover goes last, so that the loading panel is already in place when the screen shows
    // again.
    if (CrossfadeBehaviour* crossfade = CrossfadeBehaviour::Instance()) {
        crossfade->EndTransition({});
    }
}

void GameController::OnGameStarted() {
    InGameController::GameStarted.Remove({this, &GameController::OnGameStarted});
    if (auto& progress = BrixelGM::BrixGm::PlayerProgress) {
        progress->StartProgress();
    }
}

void GameController::OnGameEnded(bool success) {
    InGameController::GameEnded.Remove({this, &GameController::OnGameEnded});
    PlayerData& data = PlayerData::Instance();
    if (!data.FirstLevelCompleted()) {
        BrixelFacebook::BrixFacebookController::ReportFirstLevelCompleted();
        data.SetFirstLevelCompleted(true);
    }
    // The step, the level it raises and the stats of the moment (the payout, the first
    // level flag) reach the device in one transaction: after a kill the player is never
    // behind the level the backend was told of.
    Engine::SettingsBatch together;
    if (auto& progress = BrixelGM::BrixGm::PlayerProgress) {
        progress->StopProgress(success ? 1 : 0, together);
    }
    if (success) {
        // The last level there is stays the last, as the payout stays at the most coins.
        const int32_t level = data.PlayerLevel();
        data.SetPlayerLevel(level < std::numeric_limits<int32_t>::max() ? level + 1 : level);
    }
    PlayerStats::AddDirtyStats(together);
    Engine::Settings::Apply(together);
    if (InGameController* inGame = InGameController::Instance()) {
        inGame->Dispose();
    }
    if (BrixelNavigation::PanelManager* panels = Panels()) {
        panels->Close();
    }
    LoadMiniGame();
}

// Runs the action at once when the game is ready. Otherwise the listener answers false while the
// flag is down and true only after it has run the action.
void GameController::DoAfterInitialized(std::function<void()> action) {
    if (_isInitialized) {
        action();
        return;
    }
    Engine::Handle<GameController> self = this;
    Initialized.AddUntil([self, action = std::move(action)](bool) {
        if (!self || !self->_isInitialized) {
            return false;
        }
        action();
        return true;
    });
}

void GameController::InsufficientFunds() {
    InsufficientFundOccured.Invoke();
}

void GameController::OnApplicationPause(bool paused) {
    if (paused) {
        // Mobile systems may end a paused app without a quit call, so unsaved stats are written
        // here as well as on quit.
        PlayerStats::SaveDirtyStats();
    }
}

void GameController::OnApplicationQuit() {
    PlayerStats::SaveDirtyStats();
}

namespace {
const bool kGameControllerRegistered =
    Engine::ComponentRegistry::Register<GameController>("GameController");
}  // namespace

}  // namespace Game::Scripts::Controllers
