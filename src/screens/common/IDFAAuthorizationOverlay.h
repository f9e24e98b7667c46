#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "backend/models/IDFAAuthorizationStatus.h"
#include "backend/remote_settings/RemoteVariable.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/log/BrixLog.h"
#include "navigation/views/OverlayView.h"
#include "screens/common/IDFAAuthorizationOverlayParams.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::BrixelTemplates::UI::Common::Scripts {

// The game's own tracking-consent screen, shown before the platform's request:
// "Allow" goes on to the platform's request, "Later" closes it. Each decision
// is reported as the app event "ATTCustomOverlay" with the number of times the
// overlay has been shown on this device.
class IDFAAuthorizationOverlay : public BrixelNavigation::OverlayView {
public:
    static Engine::FieldList<IDFAAuthorizationOverlay> Fields();

    static constexpr const char* _totalShowCountKey = "attOverlayTotalShowCountKey";
    static constexpr float GlowTime = 0.6f;

    using OverlayView::Open;

    void Open(std::shared_ptr<BrixelNavigation::Models::OverlayParams> params) override;
    void Close() override;

    void AllowClicked();
    void LaterClicked();
    void OnAuthorizationStatusChanged(BrixelGM::Models::IDFAAuthorizationStatus status);
    void ReportDecision(std::string decision);
    void ToggleDecisionButtonSet(bool isEnabled);

    BrixelLog::BrixLog Log{"IDFAAuthorizationOverlay", BrixelLog::DebugLevels::Debug};

protected:
    void OnWake() override;

private:
    static int _totalShowCount();
    void StopGlow();

    Engine::Handle<Engine::Ui::Text> _headerText;
    Engine::Handle<Engine::Ui::Text> _descriptionText;
    Engine::Handle<Engine::Ui::Button> _laterButton;
    Engine::Handle<Engine::Ui::Button> _allowButton;
    Engine::Handle<Engine::Ui::Image> _glowImage;
    std::unique_ptr<BrixelGM::RemoteSettings::RemoteString> _headerString;
    std::unique_ptr<BrixelGM::RemoteSettings::RemoteString> _descriptionString;
    std::shared_ptr<IDFAAuthorizationOverlayParams> _params;
    Engine::TweenHandle _glowTween;
    glm::vec4 _initialGlowColor{1.0f};
};

}  // namespace Game::BrixelTemplates::UI::Common::Scripts
