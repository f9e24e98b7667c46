/*
 * Reacts to the opening and closing events of the popup and overlay managers by showing, hiding
 * and reparenting one backdrop and by moving listed elements between their original parent and
 * that backdrop. OnWake subscribes the handlers that drive all this, and OnDestroy takes them off
 * the same managers. The opening handlers pass on the content type they were given, while the
 * closing ones pass nothing, so that the active views decide which element is lifted. An overlay
 * takes precedence over a popup, both for the backdrop's place and for the lifted element.
 */
#include "navigation/BlackenManager.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Layout.h"
#include "navigation/Nav.h"
#include "navigation/OverlayManager.h"
#include "navigation/PopupManager.h"

namespace BrixelNavigation {

namespace {

// Holds for an empty text too, since all_of is true on an empty range; the elevation pass relies
// on that to recognise a layer without content. The unsigned char parameter keeps negative char
// values away from isspace, where they would be undefined.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

bool Lists(const std::vector<std::string>& contentTypes, const std::string& contentType) {
    return std::find(contentTypes.begin(), contentTypes.end(), contentType) != contentTypes.end();
}

// A screen element keeps its place on the screen, anything else its world position.
void MoveKeepingItsPlace(Engine::Transform& element, Engine::Transform* parent) {
    if (element.Parent() == parent) {
        return;
    }
    if (Engine::RectTransform* rect = element.GetGameObject().GetRectTransform()) {
        Engine::Ui::Layout::SetParentKeepingScreenRect(*rect, parent);
    } else {
        element.SetParent(parent);
    }
}

// A missing manager and a manager without an active view both give an empty text, so callers need
// no separate null check.
std::string ActiveContentType(const Models::ContentManagerBase* manager) {
    return manager != nullptr && manager->ActiveView ? manager->ActiveView->ContentType
                                                     : std::string();
}

}  // namespace

BlackenManager::BlackenManager(Engine::Handle<Engine::Transform> popupRoot,
                               Engine::Handle<Engine::Transform> overlayRoot,
                               Engine::Handle<Engine::Transform> backgroundObject,
                               std::vector<NonBlockedObjectInfo> nonBlockedObjects)
    : _popupRoot(popupRoot),
      _overlayRoot(overlayRoot),
      _backgroundObject(backgroundObject),
      _nonBlockedObjects(std::move(nonBlockedObjects)) {}

void BlackenManager::OnWake() {
    // The original parents are recorded before the subscriptions below, so no event can move an
    // element whose way back is not yet known.
    for (NonBlockedObjectInfo& element : _nonBlockedObjects) {
        element.OriginalParent = element.Object ? element.Object->Parent() : nullptr;
    }
    _overlays = Nav::Overlay();
    _popups = Nav::Popup();
    if (_overlays) {
        _overlays->Opening.Add({this, &BlackenManager::OnOverlayOpening});
        _overlays->Closed.Add({this, &BlackenManager::OnOverlayClosed});
    }
    if (_popups) {
        _popups->Opening.Add({this, &BlackenManager::OnPopupOpening});
        _popups->Closed.Add({this, &BlackenManager::OnPopupClosed});
        _popups->AllPopupsClosed.Add({this, &BlackenManager::OnAllPopupsClosed});
    }
}

void BlackenManager::OnDestroy() {
    if (_overlays) {
        _overlays->Opening.Remove({this, &BlackenManager::OnOverlayOpening});
        _overlays->Closed.Remove({this, &BlackenManager::OnOverlayClosed});
    }
    if (_popups) {
        _popups->Opening.Remove({this, &BlackenManager::OnPopupOpening});
        _popups->Closed.Remove({this, &BlackenManager::OnPopupClosed});
        _popups->AllPopupsClosed.Remove({this, &BlackenManager::OnAllPopupsClosed});
    }
}

// Settles one content type per layer, the one being opened or else that of the active view, then
// walks the elements in list order and lifts at most one. With popup "Shop" opening and no overlay
// active, the first element that lists "Shop" moves under the backdrop, and those before it go
// back to their original parents.
void BlackenManager::HandleElementElevation(const ViewState& activatingViews) {
    const std::string overlay = !IsBlank(activatingViews.Overlay)
                                    ? activatingViews.Overlay
                                    : ActiveContentType(_overlays.Get());
    const std::string popup =
        !IsBlank(activatingViews.Popup) ? activatingViews.Popup : ActiveContentType(_popups.Get());
    for (NonBlockedObjectInfo& element : _nonBlockedObjects) {
        if (!element.Object) {
            continue;
        }
        // An active overlay takes precedence over the popup; elements after a
        // lifted one stay where they are.
        if ((IsBlank(overlay) && Lists(element.ContentTypes, popup)) ||
            Lists(element.ContentTypes, overlay)) {
            MoveKeepingItsPlace(*element.Object, _backgroundObject.Get());
            return;
        }
        MoveKeepingItsPlace(*element.Object, element.OriginalParent.Get());
        // Each returned element takes the first place, so A and B, listed in that order under one
        // parent, end up as B, A.
        element.Object->SetAsFirstSibling();
    }
}

void BlackenManager::OnOverlayOpening(std::string contentType) {
    SetBackdropVisible(true);
    HandleElementElevation({"", contentType});
    if (_overlayRoot) {
        ShowBackdropUnder(*_overlayRoot);
    }
}

void BlackenManager::OnPopupOpening(std::string contentType) {
    // The blank overlay falls back to the active one, so a popup that opens behind an overlay does
    // not lift its own elements.
    HandleElementElevation({contentType, ""});
    if (OverlayActive()) {
        return;  // the backdrop stays behind the overlay
    }
    SetBackdropVisible(true);
    if (_popupRoot) {
        ShowBackdropUnder(*_popupRoot);
    }
}

void BlackenManager::OnOverlayClosed(std::string /*contentType*/) {
    // The elevation pass comes first because lifted elements are children of the backdrop, which
    // may be switched off next.
    HandleElementElevation({});
    if (!PopupActive()) {
        SetBackdropVisible(false);
    } else if (_popupRoot) {
        ShowBackdropUnder(*_popupRoot);
    }
}

// Leaves the backdrop alone, since another popup may be waiting; PopupManager raises
// AllPopupsClosed once its queue has run empty, and that handler does the hiding.
void BlackenManager::OnPopupClosed(std::string /*contentType*/) {
    HandleElementElevation({});
}

void BlackenManager::OnAllPopupsClosed() {
    if (!OverlayActive()) {
        SetBackdropVisible(false);
    }
}

bool BlackenManager::OverlayActive() const {
    return _overlays && _overlays->ActiveView;
}

bool BlackenManager::PopupActive() const {
    return _popups && _popups->ActiveView;
}

void BlackenManager::ShowBackdropUnder(Engine::Transform& root) {
    if (_backgroundObject) {
        _backgroundObject->SetParent(&root);
        _backgroundObject->SetAsFirstSibling();
    }
}

void BlackenManager::SetBackdropVisible(bool visible) {
    if (_backgroundObject) {
        _backgroundObject->GetGameObject().SetActive(visible);
    }
}

Engine::FieldList<BlackenManager::NonBlockedObjectInfo>
BlackenManager::NonBlockedObjectInfo::Fields() {
    // OriginalParent is left out because OnWake fills it in from the element's parent at that
    // time.
    return Engine::FieldList<NonBlockedObjectInfo>()
        .Add("Object", &NonBlockedObjectInfo::Object)
        .Add("ContentTypes", &NonBlockedObjectInfo::ContentTypes);
}

Engine::FieldList<BlackenManager> BlackenManager::Fields() {
    return Engine::FieldList<BlackenManager>()
        .Add("_popupRoot", &BlackenManager::_popupRoot)
        .Add("_overlayRoot", &BlackenManager::_overlayRoot)
        .Add("_backgroundObject", &BlackenManager::_backgroundObject)
        .Add("_nonBlockedObjects", &BlackenManager::_nonBlockedObjects);
}

namespace {
const bool kBlackenManagerRegistered =
    Engine::ComponentRegistry::Register<BlackenManager>("BlackenManager");
}  // namespace

}  // namespace BrixelNavigation
