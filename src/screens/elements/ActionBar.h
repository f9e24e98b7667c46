#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/TemplateRef.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/events/Event.h"
#include "screens/elements/SkillButton.h"
#include "screens/models/SkillDataObject.h"
#include "screens/models/SkillType.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Views::Elements {

// The move buttons of the player's turn: one button per move of the level,
// of which three at a time are shown, coloured red, orange and purple in
// their order under the bar.
class ActionBar : public Engine::Component {
public:
    static Engine::FieldList<ActionBar> Fields();

    static constexpr size_t ShownButtonCount = 3;

    // The move the player picked.
    static Engine::Event<Models::SkillType> SkillTypeSelected;

    // Replaces the buttons with one per record, in order, and picks three.
    void Init(std::vector<Models::SkillDataObject> skillData);
    // Shows three buttons drawn at random, never the excluded move; fewer when
    // fewer are eligible.
    void ChooseRandomButtons(std::optional<Models::SkillType> deactiveSkillType);
    const std::string& GetBackgroundSprite(size_t index) const;
    void DisableAllButtons();
    void Recycle();
    void Dispose();
    void OnToolButtonClicked(Models::SkillType skillType);

private:
    void ColourShownButtons();

    Engine::Handle<Engine::Transform> _content;
    Engine::TemplateRef _skillButtonPrefab;
    std::string _orangeSprite;
    std::string _redSprite;
    std::string _purpleSprite;
    std::vector<Models::SkillDataObject> _skillData;
    std::vector<Engine::Handle<SkillButton>> _skillButtons;
};

}  // namespace Game::Scripts::Views::Elements
