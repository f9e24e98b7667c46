#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "screens/elements/ActionBar.h"
#include "screens/elements/HealthBar.h"
#include "screens/models/IFighter.h"
#include "screens/models/SkillDataObject.h"
#include "screens/models/SkillType.h"
#include "screens/panels/GamePanelView.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Views::Panels {

// The HUD of a fight: the level number, both fighters' health and the action
// bar of the player's turn. The level drives it.
class InGamePanel : public GamePanelView {
public:
    static Engine::FieldList<InGamePanel> Fields();

    using GamePanelView::Open;

    void Open(std::shared_ptr<BrixelNavigation::Models::PanelParams> params) override;
    // Deactivates the panel, reports the close and removes the move buttons.
    void Close() override;

    void InitializeElements();
    // Builds the buttons and keeps the bar hidden until the player's turn.
    void InitializeActionBar(std::vector<Models::SkillDataObject> skills);
    // Shows the bar with three moves, never deactiveSkillType.
    void ActionBarActivate(std::optional<Models::SkillType> deactiveSkillType);
    void InitializePlayerHealth(int health);
    void InitializeOpponentHealth(int health);
    void Damage(const Behaviours::IFighter& characterBehaviour, int damage);
    void DisposeElements();
    void RegisterEvents() {}
    void UnregisterEvents() {}

private:
    Engine::Handle<Engine::Ui::Text> _levelText;
    Engine::Handle<Elements::ActionBar> _actionBar;
    Engine::Handle<Elements::HealthBar> _playerHealthBar;
    Engine::Handle<Elements::HealthBar> _opponentHealthBar;
};

}  // namespace Game::Scripts::Views::Panels
