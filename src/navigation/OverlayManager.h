#pragma once

#include <memory>
#include <string>

#include "engine/assets/FieldListFwd.h"
#include "engine/core/Handle.h"
#include "foundation/log/BrixLog.h"
#include "navigation/models/ContentManagerBase.h"
#include "navigation/models/OverlayParams.h"
#include "navigation/views/OverlayView.h"

namespace BrixelNavigation {

// Opens the one overlay in front of everything.
class OverlayManager : public Models::ContentManagerBase {
public:
    // The fields that scene files set.
    static Engine::FieldList<OverlayManager> Fields();

    Engine::Handle<OverlayView> PreviousOverlayView;
    BrixelLog::BrixLog Log{"OverlayManager", BrixelLog::DebugLevels::Info};

    // The active view as an overlay; empty when none.
    OverlayView* ActiveOverlayView() const;

    void Close() override;
    void ContentClosed(bool isSuccess) override;
    // Does not look for an active overlay: callers with a record check first.
    virtual Models::ContentBase* Open(std::shared_ptr<Models::OverlayParams> params);

    // Refused while another overlay is active.
    Models::ContentBase* Open(const std::string& contentType);
    // The content type must be registered (KeyNotFoundException otherwise).
    OverlayView* GetOverlayView(const std::string& contentType) const;
    void CloseButtonClicked();
};

}  // namespace BrixelNavigation
