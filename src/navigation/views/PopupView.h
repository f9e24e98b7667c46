#pragma once

#include <any>
#include <memory>
#include <vector>

#include "engine/assets/FieldListFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "navigation/models/ContentBase.h"
#include "navigation/models/PopupParams.h"
#include "navigation/views/ScaleAnimation.h"

namespace BrixelNavigation {

// A dialog in front of the panel. It scales in and shows its close button when
// the scale-in is over; it hides the button before it scales out.
class PopupView : public Models::ContentBase {
public:
    // The fields that scene files set.
    static Engine::FieldList<PopupView> Fields();

    using ContentBase::Open;

    // Editor-set; may be absent.
    Engine::Handle<Engine::Ui::Button> CloseButton;

    void Close() override;

    virtual bool OpenPopup(std::shared_ptr<Models::PopupParams> params);
    // Brings the popup back with the record and callbacks of its last open.
    virtual bool RestorePopup(const std::any& info);
    // `info` is what the caller of the manager's restore passed; ignored here.
    virtual void Restore(const std::any& info);
    virtual void Open(std::shared_ptr<Models::PopupParams> params);
    virtual void ClosePopup();
    // Closes at once, without the animation, and still reports OnClosed.
    virtual void ClosePopupNow();
    virtual void CloseButtonClicked();
    virtual void OpeningAnimation();
    virtual void ClosingAnimation();

    void CleanCloseCallback() { CloseCallback = nullptr; }
    void SetCloseButtonVisibility(bool willBeOpened);

    // Editor-set: shown and hidden together with the close button.
    std::vector<Engine::Handle<Engine::GameObject>> _closeButtonElements;

protected:
    PopupView() = default;

private:
    ScaleAnimation _scale;
};

}  // namespace BrixelNavigation
