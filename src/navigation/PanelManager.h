#pragma once

#include <memory>
#include <string>

#include "engine/assets/FieldListFwd.h"
#include "engine/core/Handle.h"
#include "foundation/log/BrixLog.h"
#include "navigation/models/ContentManagerBase.h"
#include "navigation/models/PanelParams.h"
#include "navigation/views/PanelView.h"

namespace BrixelNavigation {

// Opens the one panel on screen and switches between panels.
class PanelManager : public Models::ContentManagerBase {
public:
    // The fields that scene files set.
    static Engine::FieldList<PanelManager> Fields();

    // The panel that closed last.
    Engine::Handle<PanelView> PreviousPanelView;
    BrixelLog::BrixLog Log{"PanelManager", BrixelLog::DebugLevels::Info};

    // The active view as a panel; empty when none.
    PanelView* ActivePanelView() const;

    void Close() override;
    void ContentClosed(bool isSuccess) override;
    // Refused while any view is active: use ChangePanel.
    virtual Models::ContentBase* Open(std::shared_ptr<Models::PanelParams> params);

    Models::ContentBase* Open(const std::string& contentType);
    void ChangePanel(const std::string& contentType);
    // Closes the active panel and opens this one one fixed step later; nothing
    // happens when this panel is the active one.
    void ChangePanel(std::shared_ptr<Models::PanelParams> params);
    // Empty when the view is not a panel; throws ArgumentException when the
    // content type is not registered.
    PanelView* GetPanelView(const std::string& contentType) const;
};

}  // namespace BrixelNavigation
