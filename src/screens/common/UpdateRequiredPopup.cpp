/*
 * Wires the OK button once at wake and sends each click to the backend's store page call; the
 * handler does not close the popup, so the button can be pressed again.
 */
#include "screens/common/UpdateRequiredPopup.h"

#include "backend/client/BrixGm.h"
#include "engine/assets/FieldCodec.h"

namespace Game::BrixelTemplates::UI::Common::Scripts {

void UpdateRequiredPopup::OnWake() {
    // A layout without the button still wakes, just with no click handler.
    if (_okButton) {
        _okButton->OnClick().Add({this, &UpdateRequiredPopup::OnOkButtonClicked});
    }
}

void UpdateRequiredPopup::OnOkButtonClicked() {
    BrixelGM::BrixGm::OpenStorePage();
}

Engine::FieldList<UpdateRequiredPopup> UpdateRequiredPopup::Fields() {
    return Engine::FieldList<UpdateRequiredPopup>()
        .Include(PopupView::Fields())
        .Add("_okButton", &UpdateRequiredPopup::_okButton);
}

namespace {
const bool kUpdateRequiredPopupRegistered =
    Engine::ComponentRegistry::Register<UpdateRequiredPopup>("UpdateRequiredPopup");
}  // namespace

}  // namespace Game::BrixelTemplates::UI::Common::Scripts
