#pragma once

#include <functional>
#include <memory>

#include "engine/assets/FieldListFwd.h"
#include "foundation/log/BrixLog.h"
#include "navigation/models/ContentBase.h"
#include "navigation/models/PanelParams.h"

namespace BrixelNavigation {

// A full screen; exactly one is open at a time. A panel's open ends with its
// activation: it reports OnOpened only when a concrete panel does so itself.
class PanelView : public Models::ContentBase {
public:
    // The fields that scene files set.
    static Engine::FieldList<PanelView> Fields();

    using ContentBase::Open;

    const std::shared_ptr<Models::PanelParams>& Parameters() const { return _panelParams; }

    virtual void Open(std::shared_ptr<Models::PanelParams> params);

    void OpenPanel(std::shared_ptr<Models::PanelParams> params);
    void ClosePanel();
    // A shallow copy of the record of the last open.
    std::shared_ptr<Models::PanelParams> GetParameters() const;

protected:
    std::shared_ptr<Models::PanelParams> _panelParams;
    // Editor-set transitions for the screens; the navigation does not run them.
    std::function<void()> _openingTransition;
    std::function<void()> _closingTransition;
    BrixelLog::BrixLog Log{"PanelView", BrixelLog::DebugLevels::Info};
};

}  // namespace BrixelNavigation
