#pragma once

#include <memory>
#include <vector>

#include "engine/assets/FieldListFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "navigation/models/ContentBase.h"
#include "navigation/models/OverlayParams.h"
#include "navigation/views/ScaleAnimation.h"

namespace BrixelNavigation {

// Content in front of everything. It scales in and out like a popup, or shows
// and hides at once when its record turns the animation off.
class OverlayView : public Models::ContentBase {
public:
    // The fields that scene files set.
    static Engine::FieldList<OverlayView> Fields();

    using ContentBase::Open;

    // Editor-set; may be absent.
    Engine::Handle<Engine::Ui::Button> CloseButton;
    // Editor-set: shown and hidden together with the close button.
    std::vector<Engine::Handle<Engine::GameObject>> _closeButtonElements;
    // The record of the last open.
    std::shared_ptr<Models::OverlayParams> OverlayParams;

    void Close() override;

    virtual void Open(std::shared_ptr<Models::OverlayParams> params);
    virtual void CloseButtonClicked();
    virtual void SetCloseButtonVisibility(bool willBeOpened);

    void OpenOverlay(std::shared_ptr<Models::OverlayParams> params);
    void CloseOverlay();

private:
    bool Animated() const;

    ScaleAnimation _scale;
};

}  // namespace BrixelNavigation
