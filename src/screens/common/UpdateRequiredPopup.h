#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "navigation/views/PopupView.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::BrixelTemplates::UI::Common::Scripts {

// Tells the player that this version is too old; OK opens the store page and
// the popup stays.
class UpdateRequiredPopup : public BrixelNavigation::PopupView {
public:
    static Engine::FieldList<UpdateRequiredPopup> Fields();

    void OnOkButtonClicked();

protected:
    void OnWake() override;

private:
    // The OK button, whose click the layout wires to OnOkButtonClicked.
    Engine::Handle<Engine::Ui::Button> _okButton;
};

}  // namespace Game::BrixelTemplates::UI::Common::Scripts
