/*
 * Tells what a running fight shows by looking through its objects anew on each call, with nothing
 * kept between calls. An object that is not there means "not shown": false, no position or an
 * empty name. GoldenMoments puts these checks behind its stage names, and the window tests step a
 * fight until one of them holds.
 */
#include "app_gl/GameStages.h"

#include <string_view>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/loop/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "match/behaviours/PowerBarBehaviour.h"
#include "match/flow/InGameController.h"
#include "match/flow/KnockoutBeat.h"
#include "match/level/LevelBehaviour.h"
#include "screens/elements/MovingCoinAnimator.h"
#include "screens/elements/SkillButton.h"
#include "screens/panels/GameOverPanel.h"

namespace WindowTests {

// Takes the first skill button, in the order the scene returns them, that is enabled, interactable
// and has an area on screen. Its centre is where the input test clicks.
std::optional<glm::vec2> GameStages::ShownMoveButton(const Engine::Scene& scene) {
    using Game::Scripts::Views::Elements::SkillButton;
    for (const SkillButton* skill : scene.FindObjectsOfType<SkillButton>()) {
        const auto* button = skill->GetGameObject().GetComponent<Engine::Ui::Button>();
        const Engine::RectTransform* rect = skill->GetGameObject().GetRectTransform();
        if (button == nullptr || rect == nullptr || !button->IsActiveAndEnabled() ||
            !button->Interactable()) {
            continue;
        }
        const Engine::Ui::Rect screen = Engine::Ui::Layout::ScreenRect(*rect);
        // A rectangle without width or height has nothing to click, so the search goes on to the
        // next button.
        if (screen.size.x > 0.0f && screen.size.y > 0.0f) {
            return screen.Center();
        }
    }
    return std::nullopt;
}

// A gauge that is in the scene but cannot move counts as not swinging.
bool GameStages::GaugeSwinging(const Engine::Scene& scene) {
    const auto* gauge = scene.FindObjectOfType<Game::Scripts::Behaviours::PowerBarBehaviour>();
    return gauge != nullptr && gauge->CanMove();
}

// The name is matched by its beginning, so one with a suffix counts too. The particle count
// matters because a system can be in the scene with none alive.
bool GameStages::HitSparkShown(const Engine::Scene& scene) {
    for (const Engine::ParticleSystem* system : scene.FindObjectsOfType<Engine::ParticleSystem>()) {
        if (std::string_view(system->GetGameObject().Name()).starts_with("HitSpark") &&
            system->ParticleCount() > 0) {
            return true;
        }
    }
    return false;
}

// Needs both the panel with its record and a coin animator; then one active child of the animator
// is enough.
bool GameStages::CoinsInFlight(const Engine::Scene& scene) {
    using Game::Scripts::Views::Elements::MovingCoinAnimator;
    const auto* panel = scene.FindObjectOfType<Game::Scripts::Views::Panels::GameOverPanel>();
    const auto* coins = scene.FindObjectOfType<MovingCoinAnimator>();
    if (panel == nullptr || !panel->Record() || coins == nullptr) {
        return false;
    }
    for (const Engine::Transform* coin : coins->GetTransform().Children()) {
        if (coin->GetGameObject().ActiveInHierarchy()) {
            return true;
        }
    }
    return false;
}

// The null check on the hold camera comes before the comparison with the live one, as two null
// cameras would otherwise be equal. The time scale and the live camera are global, not read from
// the scene passed in.
bool GameStages::KnockoutHeld(const Engine::Scene& scene) {
    const auto* beat = scene.FindObjectOfType<Game::Scripts::Behaviours::KnockoutBeat>();
    return beat != nullptr && beat->HoldCamera() != nullptr &&
           Engine::VirtualCamera::Live() == beat->HoldCamera() && beat->SwingDone() &&
           Engine::Time::TimeScale() < 1.0f;
}

// Goes through the controller's instance and not a scene, so a missing controller and a missing
// level both give an empty name.
std::string GameStages::LevelShown() {
    const auto* inGame = Game::Scripts::Controllers::InGameController::Instance();
    const auto* level = inGame != nullptr ? inGame->CurrentLevel() : nullptr;
    return level != nullptr ? level->GetGameObject().Name() : "";
}

}  // namespace WindowTests
