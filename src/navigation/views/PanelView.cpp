#include "navigation/views/PanelView.h"

namespace BrixelNavigation {

void PanelView::Open(std::shared_ptr<Models::PanelParams> params) {
    Initialize(std::move(params));
    InternalActivateContent();
}

void PanelView::OpenPanel(std::shared_ptr<Models::PanelParams> params) {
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

}  // namespace BrixelNavigation
