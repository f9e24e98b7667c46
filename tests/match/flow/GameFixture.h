#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "backend/client/BrixGm.h"
#include "backend/controller/BrixGmController.h"
#include "backend/controller/BrixGmControllerBase.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/log/LogChannel.h"
#include "engine/random/Random.h"
#include "engine/ui/UiInput.h"
#include "match/flow/CrossfadeBehaviour.h"
#include "match/flow/GameController.h"
#include "match/flow/InGameController.h"
#include "match/level/LevelBehaviour.h"
#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "screens/elements/SkillButton.h"
#include "screens/models/SkillType.h"
#include "support/EngineFixture.h"
#include "support/Tap.h"

namespace MatchTests {

// The game's own scene (assets/Scenes/Game.json) on a 1080 x 1920 phone, with
// the backend controller pointed at a port where nothing listens: the
// handshake fails at once and the backend goes on offline, as on a phone
// without a network.
class GameFixture : public TestSupport::EngineFixture {
protected:
    using GameController = Game::Scripts::Controllers::GameController;
    using InGameController = Game::Scripts::Controllers::InGameController;
    using LevelBehaviour = Game::Scripts::Behaviours::LevelBehaviour;

    static constexpr double Fps = 30.0;
    // A port of the loopback interface that nothing listens on.
    static constexpr const char* DeadTracker = "http://127.0.0.1:9";

    GameFixture() { UseGameData(); }

    void UseGameData() {
        platform->SetScreen({1080, 1920, true}, 400.0f);
        Engine::Assets::SetRoot(
            std::filesystem::path(__FILE__).parent_path() /
            ".." / ".." / ".." / "assets");
        Engine::Random::Seed(7);
        BrixelGM::BrixGm::BrixGmTrackerUrl = DeadTracker;
    }

    // The backend controller as the app builds it, before the scene loads.
    void CreateBackend() {
        auto& object = scene().CreateGameObject("BrixGmController");
        object.SetActive(false);
        auto& controller = object.AddComponent<BrixelGames::BrixGmController>();
        controller._gameId = 1;
        controller._secretKey = "secret";
        object.SetActive(true);
    }

    // The app's start: the backend controller, then the game's scene.
    void StartGame(const std::string& scenePath = "Scenes/Game") {
        CreateBackend();
        ASSERT_TRUE(Engine::Assets::LoadScene(scenePath)) << Errors();
        RunFrames(1, Fps);
    }

    // Frames until `done` holds, at most `seconds` of game time; waits on the
    // wall clock for the loopback network only while nothing else moves.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const int frames = static_cast<int>(seconds * Fps + 0.5);
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            RunFrames(1, Fps);
        }
        return done();
    }
    // The same for what waits on the backend's answer over the network.
    bool RunUntilOnline(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            RunFrames(1, Fps);
        }
        return true;
    }

    bool BackendReady() const { return BrixelGM::BrixGmControllerBase::IsInitialized(); }
    LevelBehaviour* Level() const {
        InGameController* inGame = InGameController::Instance();
        return inGame ? inGame->CurrentLevel() : nullptr;
    }
    std::string ActivePanel() const {
        BrixelNavigation::PanelManager* panels = BrixelNavigation::Nav::Panel();
        auto* view = panels ? panels->ActivePanelView() : nullptr;
        return view ? view->ContentType : "";
    }

    Engine::GameObject* Find(const std::string& name) { return scene().Find(name); }
    bool Shown(const std::string& name) {
        Engine::GameObject* object = Find(name);
        return object != nullptr && object->ActiveInHierarchy();
    }
    void TapOn(Engine::GameObject& object) { TestSupport::Tap(*object.GetRectTransform()); }
    void TapScreen() {
        Engine::Ui::UiInput& input = runtime->Ui();
        input.PointerDown(0, {540.0f, 960.0f});
        input.PointerUp(0, {540.0f, 960.0f});
    }

    // The move buttons on screen.
    std::vector<Game::Scripts::Views::Elements::SkillButton*> ShownMoveButtons() {
        // The move buttons on screen.
        std::vector<Game::Scripts::Views::Elements::SkillButton*> shown;
        for (Game::Scripts::Views::Elements::SkillButton* button :
             scene().FindObjectsOfType<Game::Scripts::Views::Elements::SkillButton>()) {
            shown.push_back(button);
        }
        return shown;
    }

    // One player's turn: waits for the action bar, taps its first move, then
    // stops the gauge at once. The move tapped.
    std::optional<Game::Scripts::Models::SkillType> PlayerTurn() {
        const size_t decided = results.size();
        if (!RunUntil([&] { return !ShownMoveButtons().empty() || results.size() > decided; },
                      15.0) ||
            results.size() > decided) {
            return std::nullopt;
        }
        Game::Scripts::Views::Elements::SkillButton* button = ShownMoveButtons().front();
        const Game::Scripts::Models::SkillType move = button->SkillType();
        TapOn(button->GetGameObject());
        RunFrames(2, Fps);
        TapScreen();
        RunFrames(1, Fps);
        return move;
    }

    // Plays turns until the fight is decided; the moves the player tapped.
    std::vector<Game::Scripts::Models::SkillType> PlayFight() {
        std::vector<Game::Scripts::Models::SkillType> moves;
        for (int turn = 0; turn < 20 && results.empty(); ++turn) {
            if (std::optional<Game::Scripts::Models::SkillType> move = PlayerTurn()) {
                moves.push_back(*move);
            }
        }
        return moves;
    }

    // Watches the level's results from now on.
    void WatchResults() {
        LevelBehaviour::Completed.Add([this](bool won) { results.push_back(won); });
    }

    // The real game started, online, its first level loaded and its results watched;
    // call through ASSERT_NO_FATAL_FAILURE.
    void StartInTheFirstLevel() {
        StartGame();
        ASSERT_TRUE(RunUntilOnline([&] { return BackendReady(); })) << Errors();
        ASSERT_TRUE(RunUntil([&] { return Level() != nullptr; }, 2.0)) << GameErrors();
        WatchResults();
    }

    // From the game-over panel on: waits for its button, taps it and waits
    // until the game has ended.
    bool LeaveGameOver(const std::string& button) {
        if (!RunUntil([&] { return Shown(button); }, 5.0)) {
            return false;
        }
        bool ended = false;
        InGameController::GameEnded.AddOnce([&](bool) { ended = true; });
        TapOn(*Find(button));
        return RunUntil([&] { return ended; }, 10.0);
    }

    std::vector<bool> results;

    std::string Errors() const {
        std::string all;
        for (const auto& line : logs.Texts(Engine::LogChannel::Error)) {
            all += line + "\n";
        }
        return all;
    }
    // The error lines of everything but the backend client, which reports its
    // failed handshake and the progress it cannot send while offline.
    std::string GameErrors() const {
        std::string all;
        for (const auto& line : logs.Texts(Engine::LogChannel::Error)) {
            if (line.rfind("[BrixGm", 0) != 0 && line.find("responseCode") == std::string::npos &&
                line.find("Failed to connect") == std::string::npos && line != "text: ") {
                all += line + "\n";
            }
        }
        return all;
    }
    bool Logged(Engine::LogChannel channel, const std::string& text) const {
        for (const auto& line : logs.Texts(channel)) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace MatchTests
