#include "screens/elements/ActionBar.h"

#include "engine/assets/Assets.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "screens/elements/RowLayout.h"

namespace Game::Scripts::Views::Elements {

Engine::Event<Models::SkillType> ActionBar::SkillTypeSelected;

namespace {
const bool kActionBarReset =
    Engine::StaticState::RegisterReset([] { ActionBar::SkillTypeSelected.Clear(); });
}  // namespace

void ActionBar::Init(std::vector<Models::SkillDataObject> skillData) {
    Recycle();
    _skillData = std::move(skillData);
    for (const Models::SkillDataObject& record : _skillData) {
        Engine::GameObject* object =
            Engine::Assets::Instantiate(_skillButtonPrefab.Path(), _content.Get());
        SkillButton* button = object ? object->GetComponent<SkillButton>() : nullptr;
        if (button == nullptr) {
            // A failed load has said why; a template without a button says it here.
            // Every record uses the same template, so the rest would fail alike.
            if (object != nullptr) {
                Engine::Log::Error("ActionBar: " + _skillButtonPrefab.Path() +
                                   " has no SkillButton");
                object->GetScene().Destroy(*object);
            }
            break;
        }
        button->Init(record.Type, record.ActiveSprite, record.Icon);
        button->Selected.Add({this, &ActionBar::OnToolButtonClicked});
        object->SetActive(false);
        _skillButtons.emplace_back(button);
    }
    ChooseRandomButtons(std::nullopt);
}

void ActionBar::ChooseRandomButtons(std::optional<Models::SkillType> deactiveSkillType) {
    DisableAllButtons();
    // Draws among the eligible buttons only, so that the choice ends even when
    // fewer than three are eligible: then those are shown.
    std::vector<SkillButton*> eligible;
    for (const auto& button : _skillButtons) {
        if (button && (!deactiveSkillType || button->SkillType() != *deactiveSkillType)) {
            eligible.push_back(button.Get());
        }
    }
    for (size_t shown = 0; shown < ShownButtonCount && !eligible.empty(); ++shown) {
        const auto index =
            static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(eligible.size())));
        eligible[index]->GetGameObject().SetActive(true);
        eligible.erase(eligible.begin() + static_cast<std::ptrdiff_t>(index));
    }
    ColourShownButtons();
    // The row would line them up only at the end of the frame, or a frame later
    // when the bar was hidden until now: the first frame drawn would stack them.
    if (_content) {
        if (auto* row = _content->GetGameObject().GetComponent<RowLayout>()) {
            row->Arrange();
        }
    }
}

void ActionBar::ColourShownButtons() {
    if (!_content) {
        return;
    }
    size_t index = 0;
    for (Engine::Transform* child : _content->Children()) {
        Engine::GameObject& object = child->GetGameObject();
        // Buttons of an earlier set-up are still children until the frame ends.
        if (!object.ActiveSelf() || object.IsDestroyPending()) {
            continue;
        }
        if (auto* button = object.GetComponent<SkillButton>()) {
            button->ChangeBackgroundSprite(GetBackgroundSprite(index++));
        }
    }
}

const std::string& ActionBar::GetBackgroundSprite(size_t index) const {
    switch (index) {
        case 0:
            return _redSprite;
        case 1:
            return _orangeSprite;
        default:
            return _purpleSprite;
    }
}

void ActionBar::DisableAllButtons() {
    for (const auto& button : _skillButtons) {
        if (button) {
            button->GetGameObject().SetActive(false);
        }
    }
}

void ActionBar::Recycle() {
    for (const auto& button : _skillButtons) {
        if (button) {
            button->GetGameObject().GetScene().Destroy(button->GetGameObject());
        }
    }
    _skillButtons.clear();
}

void ActionBar::Dispose() {
    for (const auto& button : _skillButtons) {
        if (button) {
            button->Selected.Remove({this, &ActionBar::OnToolButtonClicked});
        }
    }
    Recycle();
}

void ActionBar::OnToolButtonClicked(Models::SkillType skillType) {
    SkillTypeSelected.Invoke(skillType);
    GetGameObject().SetActive(false);
}

Engine::FieldList<ActionBar> ActionBar::Fields() {
    return Engine::FieldList<ActionBar>()
        .Add("_content", &ActionBar::_content)
        .Add("_skillButtonPrefab", &ActionBar::_skillButtonPrefab)
        .Add("_orangeSprite", &ActionBar::_orangeSprite)
        .Add("_redSprite", &ActionBar::_redSprite)
        .Add("_purpleSprite", &ActionBar::_purpleSprite);
}

namespace {
const bool kActionBarRegistered = Engine::ComponentRegistry::Register<ActionBar>("ActionBar");
}  // namespace

}  // namespace Game::Scripts::Views::Elements
