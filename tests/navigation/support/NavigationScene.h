#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "navigation/BlackenManager.h"
#include "navigation/OverlayManager.h"
#include "navigation/PanelManager.h"
#include "navigation/PopupManager.h"

namespace NavigationTests {

// A navigation scene as the editor would lay it out: the three managers, a
// root for the views of each, a popup canvas of sorting order 10 and an
// inactive backdrop. Views are added inactive and registered under their
// content type in the "Default" variation.
class NavigationScene {
public:
    static constexpr int PopupCanvasOrder = 10;

    explicit NavigationScene(Engine::Scene& scene);

    template <class View>
    View& AddPanel(const std::string& contentType) {
        return AddView<View>(panels, panelRoot, contentType, false);
    }
    template <class View>
    View& AddPopup(const std::string& contentType, bool withCloseButton = true) {
        return AddView<View>(popups, popupRoot, contentType, withCloseButton);
    }
    template <class View>
    View& AddOverlay(const std::string& contentType, bool withCloseButton = true) {
        return AddView<View>(overlays, overlayRoot, contentType, withCloseButton);
    }
    BrixelNavigation::BlackenManager& AddBlackenManager(
        std::vector<BrixelNavigation::BlackenManager::NonBlockedObjectInfo> nonBlockedObjects = {});

    Engine::Scene& scene;
    BrixelNavigation::PanelManager& panels;
    BrixelNavigation::PopupManager& popups;
    BrixelNavigation::OverlayManager& overlays;
    Engine::Transform& panelRoot;
    Engine::Transform& popupRoot;
    Engine::Transform& overlayRoot;
    Engine::Transform& backdrop;

private:
    template <class View>
    View& AddView(BrixelNavigation::Models::ContentManagerBase& manager, Engine::Transform& root,
                  const std::string& contentType, bool withCloseButton) {
        Engine::GameObject& object = scene.CreateUiObject(contentType, &root);
        View& view = object.AddComponent<View>();
        if constexpr (requires { view.CloseButton; }) {
            if (withCloseButton) {
                view.CloseButton = &AddCloseButton(object);
            }
        }
        object.SetActive(false);
        manager.AddDefinition(contentType, &view, "Default");
        return view;
    }
    Engine::Ui::Button& AddCloseButton(Engine::GameObject& view);
};

}  // namespace NavigationTests
