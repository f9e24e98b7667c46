#pragma once

#include <string>
#include <vector>

#include "engine/assets/FieldListFwd.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace BrixelNavigation {

class OverlayManager;
class PopupManager;

// Dims the screen behind popups and overlays by moving one backdrop behind the
// active content, and lifts chosen elements above the dimming while given
// popups or overlays are shown. It works through the managers' events only.
class BlackenManager : public Engine::Component {
public:
    // The fields that scene files set.
    static Engine::FieldList<BlackenManager> Fields();

    // An element that stays above the dimming for the listed content types.
    struct NonBlockedObjectInfo {
        // The fields that scene files set.
        static Engine::FieldList<NonBlockedObjectInfo> Fields();
        Engine::Handle<Engine::Transform> Object;
        // Recorded when the manager is created.
        Engine::Handle<Engine::Transform> OriginalParent;
        std::vector<std::string> ContentTypes;
    };

    // The content being opened, for the elevation pass.
    struct ViewState {
        std::string Popup;
        std::string Overlay;
    };

    // Filled from a scene file.
    BlackenManager() = default;
    // The editor data: the parents of the popup and overlay views, the backdrop
    // and the elements to lift.
    BlackenManager(Engine::Handle<Engine::Transform> popupRoot,
                   Engine::Handle<Engine::Transform> overlayRoot,
                   Engine::Handle<Engine::Transform> backgroundObject,
                   std::vector<NonBlockedObjectInfo> nonBlockedObjects);

protected:
    void OnWake() override;
    void OnDestroy() override;

private:
    void HandleElementElevation(const ViewState& activatingViews);
    void OnOverlayOpening(std::string contentType);
    void OnPopupOpening(std::string contentType);
    void OnOverlayClosed(std::string contentType);
    void OnPopupClosed(std::string contentType);
    void OnAllPopupsClosed();

    bool OverlayActive() const;
    bool PopupActive() const;
    void ShowBackdropUnder(Engine::Transform& root);
    void SetBackdropVisible(bool visible);

    Engine::Handle<Engine::Transform> _popupRoot;
    Engine::Handle<Engine::Transform> _overlayRoot;
    Engine::Handle<Engine::Transform> _backgroundObject;
    std::vector<NonBlockedObjectInfo> _nonBlockedObjects;
    // The managers subscribed to at creation, to leave them again.
    Engine::Handle<PopupManager> _popups;
    Engine::Handle<OverlayManager> _overlays;
};

}  // namespace BrixelNavigation
