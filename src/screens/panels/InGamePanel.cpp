/*
 * Passes the calls of a fight on to the HUD's elements and keeps no fight state itself.
 * InitializeActionBar has to come before ActionBarActivate, because it builds the buttons that the
 * other picks from, and again after a Close, which disposes of them. Each element is a scene field
 * that may be unset; the calls for it then do nothing.
 */
#include "screens/panels/InGamePanel.h"

#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "player_state/game/PlayerData.h"

namespace Game::Scripts::Views::Panels {

void InGamePanel::Open(std::shared_ptr<BrixelNavigation::Models::PanelParams> params) {
    // Before the base Open, so that the level text is already current when the panel opens.
    InitializeElements();
    GamePanelView::Open(std::move(params));
}

void InGamePanel::InitializeElements() {
    if (_levelText) {
        _levelText->SetText("LEVEL " +
                            std::to_string(Models::PlayerData::Instance().PlayerLevel()));
    }
}

void InGamePanel::Close() {
    GamePanelView::Close();
    // Last, so that the bar is taken apart only after the close has been reported.
    DisposeElements();
}

void InGamePanel::InitializeActionBar(std::vector<Models::SkillDataObject> skills) {
    if (!_actionBar) {
        return;
    }
    _actionBar->Init(std::move(skills));
    _actionBar->GetGameObject().SetActive(false);
}

void InGamePanel::ActionBarActivate(std::optional<Models::SkillType> deactiveSkillType) {
    if (!_actionBar) {
        return;
    }
    // Chosen before the bar is shown, so that it doesn't come up with the last turn's moves.
    _actionBar->ChooseRandomButtons(deactiveSkillType);
    _actionBar->GetGameObject().SetActive(true);
}

void InGamePanel::InitializePlayerHealth(int health) {
    if (_playerHealthBar) {
        _playerHealthBar->InitializeHealth(health);
    }
}

void InGamePanel::InitializeOpponentHealth(int health) {
    if (_opponentHealthBar) {
        _opponentHealthBar->InitializeHealth(health);
    }
}

void InGamePanel::Damage(const Behaviours::IFighter& characterBehaviour, int damage) {
    // The fighter that took the hit decides the bar: a hit on the player lowers _playerHealthBar.
    const Engine::Handle<Elements::HealthBar>& bar =
        characterBehaviour.IsPlayerFighter() ? _playerHealthBar : _opponentHealthBar;
    if (bar) {
        bar->ApplyDamage(damage);
    }
}

void InGamePanel::DisposeElements() {
    if (_actionBar) {
        _actionBar->Dispose();
    }
}

Engine::FieldList<InGamePanel> InGamePanel::Fields() {
    return Engine::FieldList<InGamePanel>()
        .Include(PanelView::Fields())
        .Add("_levelText", &InGamePanel::_levelText)
        .Add("_actionBar", &InGamePanel::_actionBar)
        .Add("_playerHealthBar", &InGamePanel::_playerHealthBar)
        .Add("_opponentHealthBar", &InGamePanel::_opponentHealthBar);
}

namespace {
const bool kInGamePanelRegistered = Engine::ComponentRegistry::Register<InGamePanel>("InGamePanel");
}  // namespace

}  // namespace Game::Scripts::Views::Panels
