/*
 * Runs one level from its asset to its result. The player level picks an entry of the level list,
 * Initialize instantiates and checks it, and the level's own callback then starts the game. When
 * the level reports its completion, a routine waits a moment and opens the game-over panel, whose
 * callback raises GameEnded. The level object stays in the scene until Dispose, which Initialize
 * also calls before it loads the next one.
 */
#include "match/flow/InGameController.h"

#include <typeindex>
#include <utility>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentType.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/routines/Waits.h"
#include "foundation/coroutine/CoroutineController.h"
#include "match/utility/tutorials/TutorialController.h"
#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "player_state/game/PlayerData.h"
#include "screens/models/GameContentTypes.h"
#include "screens/models/GameOverPanelParams.h"

namespace Game::Scripts::Controllers {

using Behaviours::LevelBehaviour;
using BrixelCoroutine::CoroutineController;

Engine::Event<> InGameController::GameStarted;
Engine::Event<bool> InGameController::GameEnded;

namespace {
const bool kInGameControllerReset = Engine::StaticState::RegisterReset([] {
    InGameController::GameStarted.Clear();
    InGameController::GameEnded.Clear();
});
}  // namespace

namespace {
void Fail(const std::string& message) {
    Engine::Log::Error("InGameController: " + message);
}
}  // namespace

// Checks the template without instantiating it, so the whole list can be tested before the first
// game without putting a level into the scene.
std::string InGameController::LevelFault(const std::string& path) {
    std::shared_ptr<const Engine::Template> level = Engine::Assets::Load(path);
    if (!level) {
        return "level asset \"" + path + "\" does not load";
    }
    // Only the first node, the top object, counts, because Initialize asks the instantiated object
    // itself for its LevelBehaviour.
    const Engine::TemplateNode& root = level->Nodes().front();
    for (const Engine::TemplateNode::ComponentEntry& entry : root.components) {
        if (entry.type != nullptr && entry.type->type == std::type_index(typeid(LevelBehaviour))) {
            return {};
        }
    }
    return "level asset \"" + path + "\" has no LevelBehaviour on its top object";
}

// Loads the entries in list order and stops at the first bad one, so the text names a single asset
// even if several are bad.
std::string InGameController::Fault() const {
    if (_levelList.empty()) {
        return "the level list is empty";
    }
    for (const std::string& entry : _levelList) {
        if (std::string fault = LevelFault(LevelPathPrefix + entry); !fault.empty()) {
            return fault;
        }
    }
    return {};
}

std::shared_ptr<const Engine::Template> InGameController::GetLevelToLoad(int playerLevel) const {
    if (_levelList.empty()) {
        Fail("the level list is empty");
        return nullptr;
    }
    // The player level is kept at 1 or more; a lower one still lands in the list.
    const int count = static_cast<int>(_levelList.size());
    // Player levels beyond the list start over from its first entry. With 5 entries, level 1 gives
    // index 0, level 5 gives 4 and level 6 gives 0 again. The added count handles negative
    // remainders: level 0 gives -1, then 4, the last entry.
    const int index = ((playerLevel - 1) % count + count) % count;
    const std::string path = LevelPathPrefix + _levelList[static_cast<size_t>(index)];
    std::shared_ptr<const Engine::Template> level = Engine::Assets::Load(path);
    if (!level) {
        Fail("level asset \"" + path + "\" does not load");
    }
    return level;
}

bool InGameController::Initialize(std::function<void()> callback) {
    // The level's handlers sit on static events: only one level may be registered.
    Dispose();
    std::shared_ptr<const Engine::Template> asset =
        GetLevelToLoad(Models::PlayerData::Instance().PlayerLevel());
    Engine::GameObject* object = asset ? Engine::Assets::Instantiate(*asset) : nullptr;
    if (object == nullptr) {
        return false;
    }
    auto* level = object->GetComponent<LevelBehaviour>();
    // An instantiated level can still refuse to play, which the check of the template does not
    // see; its object is then destroyed so that nothing is left behind.
    const std::string fault = level ? level->Fault() : "it has no LevelBehaviour";
    if (!fault.empty()) {
        Fail("level \"" + asset->ResourcePath() + "\" cannot be played: " + fault);
        object->GetScene().Destroy(*object);
        return false;
    }
    // Kept before the level initialises, so that CurrentLevel and Dispose already know it when the
    // callback runs.
    _currentLevel = level;
    Engine::Handle<InGameController> self = this;
    // The order matters: the in-game panel is requested before GameStarted is raised, and the
    // caller's callback, which may uncover the screen, comes last. Only StartGame depends on this
    // controller still being there.
    level->Initialize([self, callback = std::move(callback)] {
        if (BrixelNavigation::PanelManager* panels = BrixelNavigation::Nav::Panel()) {
            panels->ChangePanel(Models::GameContentTypes::InGamePanel);
        }
        if (self) {
            self->StartGame();
        }
        if (callback) {
            callback();
        }
    });
    return true;
}

void InGameController::StartGame() {
    RegisterEvents();
    GameStarted.Invoke();
}

// The flag makes repeated calls harmless: a handler added twice would end the same game twice.
void InGameController::RegisterEvents() {
    if (!_registered) {
        _registered = true;
        LevelBehaviour::Completed.Add({this, &InGameController::OnLevelCompleted});
    }
}

void InGameController::UnRegisterEvents() {
    if (_registered) {
        _registered = false;
        LevelBehaviour::Completed.Remove({this, &InGameController::OnLevelCompleted});
    }
}

void InGameController::OnLevelCompleted(bool isSuccess) {
    EndGame(isSuccess);
}

void InGameController::EndGame(bool success) {
    // Detached first, so a second completion report from the same level cannot start another
    // game-over routine.
    UnRegisterEvents();
    // The result is passed by value into the routine, which needs no state of this controller
    // after the wait.
    CoroutineController::StartCoroutine(EndGameRoutine(success));
    if (auto* tutorials = Utility::Tutorials::TutorialController::Instance()) {
        tutorials->StopActiveTutorial();
    }
}

Engine::Routine InGameController::EndGameRoutine(bool success) {
    co_yield Engine::WaitSeconds(GameOverDelayInSeconds);
    Engine::Log::Info("GameoverPanel");
    // The score is drawn at random between the two bounds and does not depend on how the level was
    // played.
    const int score = Engine::Random::Range(MinScore, MaxScoreExclusive);
    if (BrixelNavigation::PanelManager* panels = BrixelNavigation::Nav::Panel()) {
        // GameEnded is not raised here but by the callback handed to the panel's parameters, so
        // the next level waits until that is called.
        panels->ChangePanel(std::make_shared<Models::GameOverPanelParams>(
            success, score, [success] { GameEnded.Invoke(success); }));
    }
}

// Can be called with no level, as before the first one, and more than once: the handle is then
// empty and nothing happens. The level disposes of itself while its object still exists.
void InGameController::Dispose() {
    if (LevelBehaviour* level = _currentLevel.Get()) {
        level->Dispose();
        level->GetGameObject().GetScene().Destroy(level->GetGameObject());
    }
    _currentLevel.Reset();
}

Engine::FieldList<InGameController> InGameController::Fields() {
    return Engine::FieldList<InGameController>().Add("_levelList", &InGameController::_levelList);
}

namespace {
const bool kInGameControllerRegistered =
    Engine::ComponentRegistry::Register<InGameController>("InGameController");
}  // namespace

}  // namespace Game::Scripts::Controllers
