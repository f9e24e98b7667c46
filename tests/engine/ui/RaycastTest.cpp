/*
 * Checks which graphic a search from a screen point returns when several overlap. The sorting
 * order of the canvases decides first, then the order in the hierarchy, and graphics that are
 * inactive, disabled or not raycast targets are passed over. Tests compare the name of the object
 * that was hit. The last test alternates searches with scene changes to show that nothing stale is
 * returned.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

namespace {

using Engine::Ui::Image;
using UiTest::At;
using UiTest::UiFixture;

// Every element covers the same square; the tests ask which one a pointer in
// its middle touches.
class RaycastTest : public UiFixture {
protected:
    // Spans 100 to 300 on both axes if the parent starts at the screen's corner; the placement
    // counts from the parent's corner.
    Image& Square(const std::string& name, Engine::GameObject& parent) {
        return MakeImage(name, parent, At({100, 100}, {200, 200}));
    }
    // A miss becomes a word of its own, so tests compare it like any other result.
    std::string HitName() {
        Engine::Ui::Graphic* hit = Engine::Ui::Raycaster::Raycast(scene(), {200, 200});
        return hit ? hit->GetGameObject().Name() : "nothing";
    }
};

// The canvas named "front" is created first, so its order of 5 has to beat the creation order.
// Once both orders are 0, the canvas created later wins.
TEST_F(RaycastTest, HigherSortingOrderIsOnTopAndEqualOrdersGoByCreation) {
    auto& front = MakeCanvas("front", 5);
    auto& back = MakeCanvas("back", 0);
    Square("in front", front);
    Square("behind", back);
    EXPECT_EQ(HitName(), "in front");

    front.GetComponent<Engine::Ui::Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(HitName(), "behind");

    front.GetComponent<Engine::Ui::Canvas>()->SetSortingOrder(0);  // a tie: the later canvas
    EXPECT_EQ(HitName(), "behind");
    back.SetActive(false);
    back.SetActive(true);  // enabled again: still the later one
    EXPECT_EQ(HitName(), "behind");

    scene().Destroy(back);
    RunFrames(1);
    EXPECT_EQ(HitName(), "in front");
    scene().Destroy(front);
    RunFrames(1);
    EXPECT_EQ(HitName(), "nothing");
}

// Drawing order goes through the hierarchy depth first: a parent, then its children, then the next
// sibling. Moving an element therefore takes its whole subtree along.
TEST_F(RaycastTest, LaterSiblingsAndChildrenAreOnTop) {
    auto& canvas = MakeCanvas("canvas");
    Image& first = Square("first", canvas);
    Image& second = Square("second", canvas);
    EXPECT_EQ(HitName(), "second");

    // Placed from its parent's corner, this child spans 200 to 400, so the search point (200, 200)
    // lies right on its corner, which counts as inside.
    Square("child of first", first.GetGameObject());
    EXPECT_EQ(HitName(), "second");  // the child is drawn with its parent, below "second"

    first.GetTransform().SetAsLastSibling();
    EXPECT_EQ(HitName(), "child of first");
    first.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(HitName(), "second");
    // Index 0 puts "second" before "first", so "first" and its child are on top again.
    second.GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(HitName(), "child of first");
}

// The elements are stacked bottom, label, top. Each step takes the uppermost one out in a
// different way and expects the next one down.
TEST_F(RaycastTest, OnlyActiveEnabledGraphicsThatCatchRaysCount) {
    auto& canvasObject = MakeCanvas("canvas");
    Image& bottom = Square("bottom", canvasObject);
    auto& label = MakeElement("label", canvasObject, At({100, 100}, {200, 200}))
                      .AddComponent<Engine::Ui::Text>();
    Image& top = Square("top", canvasObject);
    bottom.SetColor({1, 1, 1, 0});  // invisible still catches
    EXPECT_EQ(HitName(), "top");

    top.SetRaycastTarget(false);
    EXPECT_EQ(HitName(), "label");
    label.SetEnabled(false);
    // The bottom image has zero alpha by now and is still found, so transparency plays no part in
    // the search.
    EXPECT_EQ(HitName(), "bottom");

    // Made a raycast target again, so that the inactive object is the only reason left for missing
    // it.
    top.SetRaycastTarget(true);
    top.GetGameObject().SetActive(false);
    EXPECT_EQ(HitName(), "bottom");

    auto& group = MakeElement("group", canvasObject, At({0, 0}, {1000, 1000}));
    Square("inside inactive group", group);
    EXPECT_EQ(HitName(), "inside inactive group");
    // The image inside stays active itself; an inactive parent is enough to take it out.
    group.SetActive(false);
    EXPECT_EQ(HitName(), "bottom");

    canvasObject.GetComponent<Engine::Ui::Canvas>()->SetEnabled(false);
    EXPECT_EQ(HitName(), "nothing");
    // Switched back on so that the next check depends on the inactive canvas object alone.
    canvasObject.GetComponent<Engine::Ui::Canvas>()->SetEnabled(true);
    canvasObject.SetActive(false);
    EXPECT_EQ(HitName(), "nothing");
}

// The square ends at 300 on both axes, so (300, 300) still hits and x = 301 misses.
TEST_F(RaycastTest, OutsideEveryRectangleHitsNothing) {
    auto& canvas = MakeCanvas("canvas");
    Square("square", canvas);
    EXPECT_EQ(Engine::Ui::Raycaster::Raycast(scene(), {300, 300})->GetGameObject().Name(),
              "square");  // edges count
    EXPECT_EQ(Engine::Ui::Raycaster::Raycast(scene(), {301, 200}), nullptr);
    EXPECT_EQ(Engine::Ui::Raycaster::Raycast(scene(), {-1, -1}), nullptr);
}

// The popup layer comes before the other square in the hierarchy and would lose to it within one
// canvas. With its own canvas, its order is compared with the root's 0: 5 puts it above, -5 below.
TEST_F(RaycastTest, NestedCanvasIsALayerOfItsOwn) {
    auto& root = MakeCanvas("root", 0);
    auto& popupLayer = MakeElement("popup layer", root, At({0, 0}, {1000, 2000}));
    popupLayer.AddComponent<Engine::Ui::Canvas>().SetSortingOrder(5);
    Square("popup", popupLayer);
    Square("hud drawn later", root);
    EXPECT_EQ(HitName(), "popup");

    popupLayer.GetComponent<Engine::Ui::Canvas>()->SetSortingOrder(-5);
    EXPECT_EQ(HitName(), "hud drawn later");
}

// Searches keep the screens laid out between them: each change below comes after a
// search, and the next search must see it.
TEST_F(RaycastTest, ASearchSeesEveryChangeMadeSinceTheLastOne) {
    auto& canvasObject = MakeCanvas("canvas");
    Engine::Ui::Canvas& canvas = *canvasObject.GetComponent<Engine::Ui::Canvas>();
    auto& below = MakeElement("below", canvasObject, At({100, 100}, {200, 200}));
    below.AddComponent<Image>();
    // Has no graphic until a late step, so before that it serves as a parent only and can't be
    // hit.
    auto& box = MakeElement("box", canvasObject, At({500, 500}, {100, 100}));
    auto& moverObject = MakeElement("mover", canvasObject, At({400, 400}, {50, 50}));
    moverObject.AddComponent<Image>();
    Engine::RectTransform& mover = *moverObject.GetRectTransform();
    auto& overlay = MakeCanvas("overlay", 1);
    Engine::Ui::Canvas& overlayCanvas = *overlay.GetComponent<Engine::Ui::Canvas>();
    Square("overlay square", overlay);
    overlay.SetActive(false);

    struct Step {
        std::string change;
        std::function<void()> apply;
        std::string hit;
    };
    // The steps build on one another: each starts from the state the earlier ones left, so moving
    // or removing one changes what the later ones should hit.
    const std::vector<Step> steps = {
        {"an overlay canvas shown", [&] { overlay.SetActive(true); }, "overlay square"},
        {"sorted below", [&] { overlayCanvas.SetSortingOrder(-1); }, "below"},
        {"sorted above", [&] { overlayCanvas.SetSortingOrder(1); }, "overlay square"},
        {"its canvas switched off", [&] { overlayCanvas.SetEnabled(false); }, "below"},
        {"and on", [&] { overlayCanvas.SetEnabled(true); }, "overlay square"},
        {"hidden", [&] { overlay.SetActive(false); }, "below"},
        {"moved over the point",
         [&] {
             // The mover is 50 wide with its pivot at the bottom left, so it now spans 180 to 230
             // and covers 200.
             mover.SetAnchoredPosition({180, 180});
         },
         "mover"},
        {"shrunk off it",
         [&] {
             // Now spans 180 to 190, short of the point.
             mover.SetSizeDelta({10, 10});
         },
         "below"},
        {"scaled over it",
         [&] {
             // Scaling works from the pivot: 10 units times 3 gives 180 to 210.
             mover.SetLocalScale({3, 3, 1});
         },
         "mover"},
        {"pivot at its top right",
         [&] {
             // The pivot stays at 180 and the rectangle moves to its other side, 150 to 180.
             mover.SetPivot({1, 1});
         },
         "below"},
        {"anchored further up",
         [&] {
             // Both fractions come to 30 pixels: 0.03 of 1000 and 0.015 of 2000. The pivot moves
             // to 210 and the mover spans 180 to 210.
             mover.SetAnchorMin({0.03f, 0.015f});
             mover.SetAnchorMax({0.03f, 0.015f});
         },
         "mover"},
        {"moved into the box", [&] { mover.SetParent(&box.GetTransform(), false); }, "below"},
        {"back on the canvas, on top",
         [&] { mover.SetParent(&canvasObject.GetTransform(), false); }, "mover"},
        {"drawn first", [&] { mover.SetAsFirstSibling(); }, "below"},
        {"the image above it destroyed",
         [&] {
             // Destroys the image alone and keeps its object, which gets a new image in the next
             // step.
             scene().Destroy(*below.GetComponent<Image>());
             RunFrames(1);
         },
         "mover"},
        {"an image added above it again", [&] { below.AddComponent<Image>(); }, "below"},
        {"that one hidden", [&] { below.SetActive(false); }, "mover"},
        {"a smaller screen",
         [&] {
             // The anchors shrink with the screen: 0.03 of 400 is 12, so the mover spans 162 to
             // 192 and misses the point.
             platform->SetScreen({400, 800, true}, 400.0f);
         },
         "nothing"},
        {"an image on the box, short of the point",
         [&] {
             // The box spans 40 to 140 here, since one unit is still one pixel.
             box.AddComponent<Image>();
             box.GetRectTransform()->SetAnchoredPosition({40, 40});
         },
         "nothing"},
        // One unit is 400 / 260 pixels now: the box reaches past the point.
        {"the canvas scaled to a reference",
         [&] {
             // At about 1.54 pixels a unit the box spans roughly 62 to 215, while the mover ends
             // up beyond the point at about 243 to 289.
             canvas.SetReferenceResolution({260, 520});
         },
         "box"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        (void)HitName();
        step.apply();
        EXPECT_EQ(HitName(), step.hit);
    }
}

}  // namespace
