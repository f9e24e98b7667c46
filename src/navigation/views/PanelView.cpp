/*
 * Opens a panel with its parameter record, hands out copies of that record, and registers the view
 * type by name when the program starts.
 */
#include "navigation/views/PanelView.h"

#include "engine/assets/FieldCodec.h"

namespace BrixelNavigation {

void PanelView::Open(std::shared_ptr<Models::PanelParams> params) {
    Initialize(std::move(params));
    InternalActivateContent();
}

void PanelView::OpenPanel(std::shared_ptr<Models::PanelParams> params) {
    // Copied here and moved on the next line. It is stored first, so code that runs during Open
    // already finds it.
    _panelParams = params;
    Open(std::move(params));
}

void PanelView::ClosePanel() {
    Close();
    OnClosed();
}

std::shared_ptr<Models::PanelParams> PanelView::GetParameters() const {
    return _panelParams ? _panelParams->CreateShallowCopy() : nullptr;
}

Engine::FieldList<PanelView> PanelView::Fields() {
    return Engine::FieldList<PanelView>().Include(ContentBase::Fields());
}

namespace {
const bool kPanelViewRegistered = Engine::ComponentRegistry::Register<PanelView>("PanelView");
}  // namespace

}  // namespace BrixelNavigation
