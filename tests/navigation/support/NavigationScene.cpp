/*
 * Builds the object tree the navigation tests run in: a canvas object for each manager, a root
 * below each manager for its views, and a backdrop below the popup root. The constructor does this
 * in its initializer list, where each step uses the result of an earlier one: roots need their
 * manager's transform and the backdrop needs the popup root. C++ initialises members in the order
 * the class declares them, so the declarations must keep that sequence.
 */
#include "navigation/support/NavigationScene.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace NavigationTests {

namespace {

template <class Manager>
Manager& AddManager(Engine::Scene& scene, const char* name, int sortingOrder) {
    Engine::GameObject& object = scene.CreateUiObject(name);
    // The canvas and its order are in place before the manager is added, so the manager can read
    // them from its first frame on.
    object.AddComponent<Engine::Ui::Canvas>().SetSortingOrder(sortingOrder);
    return object.AddComponent<Manager>();
}

Engine::Transform& AddRoot(Engine::Scene& scene, const char* name, Engine::Component& manager) {
    return scene.CreateUiObject(name, &manager.GetTransform()).GetTransform();
}

Engine::Transform& AddBackdrop(Engine::Scene& scene, Engine::Transform& popupRoot) {
    Engine::GameObject& object = scene.CreateUiObject("Backdrop", &popupRoot);
    object.SetActive(false);
    return object.GetTransform();
}

}  // namespace

NavigationScene::NavigationScene(Engine::Scene& scene)
    : scene(scene),
      panels(AddManager<BrixelNavigation::PanelManager>(scene, "PanelManager", 0)),
      popups(AddManager<BrixelNavigation::PopupManager>(scene, "PopupManager", PopupCanvasOrder)),
      overlays(AddManager<BrixelNavigation::OverlayManager>(scene, "OverlayManager", 20)),
      panelRoot(AddRoot(scene, "Panels", panels)),
      popupRoot(AddRoot(scene, "Popups", popups)),
      overlayRoot(AddRoot(scene, "Overlays", overlays)),
      backdrop(AddBackdrop(scene, popupRoot)) {}

BrixelNavigation::BlackenManager& NavigationScene::AddBlackenManager(
    std::vector<BrixelNavigation::BlackenManager::NonBlockedObjectInfo> nonBlockedObjects) {
    // Passes the addresses of this scene's own roots and backdrop, so the manager works on the
    // same objects the tests inspect.
    return scene.CreateGameObject("BlackenManager")
        .AddComponent<BrixelNavigation::BlackenManager>(&popupRoot, &overlayRoot, &backdrop,
                                                        std::move(nonBlockedObjects));
}

Engine::Ui::Button& NavigationScene::AddCloseButton(Engine::GameObject& view) {
    Engine::GameObject& button = scene.CreateUiObject("CloseButton", &view.GetTransform());
    button.SetActive(false);
    button.AddComponent<Engine::Ui::Image>();  // what the tap lands on
    return button.AddComponent<Engine::Ui::Button>();
}

}  // namespace NavigationTests
