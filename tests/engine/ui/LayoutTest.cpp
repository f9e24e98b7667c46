/*
 * Checks where UI elements end up on the screen: anchors, pivots, parents, scales, canvas scaling,
 * and moves that keep a screen position or rect. Elements are built under a canvas, and
 * Layout::ScreenRect turns their placement into a rect in pixels, measured from the lower left
 * corner with y going up. The screen comes from platform and can change after the elements are
 * made, so the rects have to follow it. Expected numbers in tests that set no screen rest on one
 * of 1000 x 2000.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiFixture.h"

namespace {

using Engine::Ui::Layout;
using Engine::Ui::Rect;
using UiTest::Placement;
using UiTest::UiFixture;

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3) << what;
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3) << what;
    EXPECT_NEAR(actual.size.x, expected.size.x, 1e-3) << what;
    EXPECT_NEAR(actual.size.y, expected.size.y, 1e-3) << what;
}

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, AnchorsPivotAndStretchFollowTheScreenSize) {
    struct Case {
        const char* name;
        Placement placement;
        // A plain function pointer, so the lambdas in the table cannot capture; they get the
        // screen size as arguments.
        Rect (*expected)(float w, float h);
    };
    // A placement reads lower anchor, upper anchor, pivot, position, size. The size is added to
    // the span between the anchors, and the position offsets the pivot from them. With the pivot
    // at the top left, offset by 5, the top edge is at h / 2 + 5 and the lower one at h / 2 + 5 -
    // 50 = h / 2 - 45. Stretched with a size of -40, the width is w - 40, and the centred pivot
    // leaves 20 on each side.
    const std::vector<Case> cases = {
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
         [](float w, float h) {
             return Rect{{w / 2 - 50, h / 2 - 25}, {100, 50}};
         }},
        {"bottom left corner",
         {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}},
         [](float, float) {
             return Rect{{10, 20}, {100, 50}};
         }},
        {"top right corner",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}},
         [](float w, float h) {
             return Rect{{w - 110, h - 70}, {100, 50}};
         }},
        {"pivot top left off the centre",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {5, 5}, {100, 50}},
         [](float w, float h) {
             return Rect{{w / 2 + 5, h / 2 - 45}, {100, 50}};
         }},
        {"full stretch",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
         [](float w, float h) {
             return Rect{{0, 0}, {w, h}};
         }},
        {"stretch with margins",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}},
         [](float w, float h) {
             return Rect{{20, 30}, {w - 40, h - 60}};
         }},
        {"bar across the top",
         {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}},
         [](float w, float h) {
             return Rect{{0, h - 80}, {w, 80}};
         }},
        {"left half, shifted",
         {{0, 0}, {0.5f, 1}, {0, 0}, {10, 0}, {0, 0}},
         [](float w, float h) {
             return Rect{{10, 0}, {w / 2, h}};
         }},
    };
    const std::vector<Engine::Resolution> screens = {{1000, 2000, true}, {2400, 1080, false}};

    auto& canvas = MakeCanvas("canvas");
    std::vector<Engine::RectTransform*> elements;
    for (const Case& c : cases) {
        elements.push_back(MakeElement(c.name, canvas, c.placement).GetRectTransform());
    }
    for (const Engine::Resolution& screen : screens) {
        // The elements already exist, so this also shows that no rect is kept from the screen
        // before.
        platform->SetScreen(screen, 400.0f);
        auto w = static_cast<float>(screen.width);
        auto h = static_cast<float>(screen.height);
        ExpectRect(Layout::ScreenRect(*canvas.GetRectTransform()), Rect{{0, 0}, {w, h}}, "canvas");
        for (size_t i = 0; i < cases.size(); ++i) {
            ExpectRect(Layout::ScreenRect(*elements[i]), cases[i].expected(w, h),
                       std::string(cases[i].name) + " on " + std::to_string(screen.width));
        }
    }
}

TEST_F(LayoutTest, ChildrenLayOutInsideTheirParentAndItsScale) {
    auto& canvas = MakeCanvas("canvas");
    auto& panel = MakeElement("panel", canvas,
                              {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    auto& inner = MakeElement("inner", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});
    auto& corner = MakeElement("corner", inner, UiTest::At({10, 10}, {50, 50}));

    // The panel is centred on (500, 1000), so its lower left corner is (300, 800). The inner one
    // is 20 smaller and centred, which puts it 10 further in; the corner element adds its own 10.
    ExpectRect(Layout::ScreenRect(*inner.GetRectTransform()), Rect{{310, 810}, {380, 380}},
               "inner");
    ExpectRect(Layout::ScreenRect(*corner.GetRectTransform()), Rect{{320, 820}, {50, 50}},
               "corner");

    // A popup scaling in: everything shrinks about the panel's pivot.
    panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    ExpectRect(Layout::ScreenRect(*panel.GetRectTransform()), Rect{{400, 900}, {200, 200}},
               "panel");
    // The left edge was 190 left of the pivot at 500 and is now 95 left of it: 405.
    ExpectRect(Layout::ScreenRect(*inner.GetRectTransform()), Rect{{405, 905}, {190, 190}},
               "inner");
    ExpectRect(Layout::ScreenRect(*corner.GetRectTransform()), Rect{{410, 910}, {25, 25}},
               "corner");
}

TEST_F(LayoutTest, ReferenceResolutionScalesCanvasUnits) {
    struct Case {
        Engine::Resolution screen;
        float match;
        float scale;
        bool expand = false;
    };
    // Match blends the width ratio (0) and the height ratio (1) by powers: at 2160 x 1920 they are
    // 2 and 1, and half way is the square root of 2 * 1. With expand the smaller ratio counts: at
    // 1920 x 1080 they are 1.78 and 0.5625, so 0.5625.
    const std::vector<Case> cases = {
        {{1080, 1920, true}, 0.0f, 1.0f},
        {{540, 960, true}, 0.5f, 0.5f},
        {{2160, 1920, true}, 0.0f, 2.0f},
        {{2160, 1920, true}, 1.0f, 1.0f},
        {{2160, 1920, true}, 0.5f, std::sqrt(2.0f)},
        {{0, 0, false}, 0.5f, 1.0f},  // no screen yet: no scale, and no division by zero
        // Expanding fits the whole reference area: sideways the height decides,
        // on a narrow upright phone the width.
        {{1920, 1080, true}, 0.5f, 0.5625f, true},
        {{1280, 720, true}, 0.5f, 0.375f, true},
        {{360, 640, true}, 0.5f, 1.0f / 3.0f, true},
        {{1080, 2400, true}, 0.5f, 1.0f, true},
        {{0, 0, false}, 0.5f, 1.0f, true},
    };
    auto& canvasObject = MakeCanvas("canvas");
    auto& canvas = *canvasObject.GetComponent<Engine::Ui::Canvas>();
    canvas.SetReferenceResolution({1080, 1920});
    auto& label = MakeElement("label", canvasObject,
                              {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {200, 100}});
    for (const Case& c : cases) {
        // One canvas serves all cases, so screen, match and expand are each set anew and nothing
        // carries over.
        platform->SetScreen(c.screen, 400.0f);
        canvas.SetMatchWidthOrHeight(c.match);
        canvas.SetExpand(c.expand);
        glm::vec2 screen(static_cast<float>(c.screen.width), static_cast<float>(c.screen.height));
        EXPECT_NEAR(canvas.ScaleFactor(screen), c.scale, 1e-5)
            << c.screen.width << " match " << c.match;
        glm::vec2 centre = screen * 0.5f + glm::vec2(0, 100) * c.scale;
        ExpectRect(Layout::ScreenRect(*label.GetRectTransform()),
                   Rect{centre - glm::vec2(100, 50) * c.scale, glm::vec2(200, 100) * c.scale},
                   "label on " + std::to_string(c.screen.width));
    }
    canvas.SetMatchWidthOrHeight(7.0f);
    EXPECT_EQ(canvas.MatchWidthOrHeight(), 1.0f);
    // Comparisons with NaN are false, so a plain clamp could let it through; it has to come out as
    // 0.
    canvas.SetMatchWidthOrHeight(NAN);
    EXPECT_EQ(canvas.MatchWidthOrHeight(), 0.0f);
}

TEST_F(LayoutTest, ScreenPositionMovesAnElementOntoAnother) {
    auto& canvas = MakeCanvas("canvas");
    canvas.GetComponent<Engine::Ui::Canvas>()->SetReferenceResolution({500, 1000});  // 2 px a unit
    auto& bar = MakeElement("bar", canvas, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {0, 100}});
    auto& health = MakeElement("health", bar, UiTest::At({30, 20}, {60, 40}));
    auto& floating = MakeElement("floating", canvas, {});
    floating.GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});

    glm::vec2 target = Layout::ScreenPosition(*health.GetRectTransform());
    EXPECT_NEAR(target.x, 60, 1e-3);
    // The bar hangs 50 units = 100 px under the top and is 100 units = 200 px high, so its foot is
    // at 1700; the 20 units above that are 40 px more.
    EXPECT_NEAR(target.y, 2000 - 100 - 200 + 40, 1e-3);
    Layout::SetScreenPosition(*floating.GetRectTransform(), target);
    glm::vec2 now = Layout::ScreenPosition(*floating.GetRectTransform());
    EXPECT_NEAR(now.x, target.x, 1e-3);
    EXPECT_NEAR(now.y, target.y, 1e-3);
    // In canvas units from the centre: (60 - 500) / 2 = -220. The element's own scale of 0.5 plays
    // no part.
    EXPECT_NEAR(floating.GetRectTransform()->AnchoredPosition().x, (60 - 500) / 2.0f, 1e-3);

    // The canvas fills the screen and stays put.
    Layout::SetScreenPosition(*canvas.GetRectTransform(), {5, 5});
    EXPECT_EQ(canvas.GetRectTransform()->AnchoredPosition(), glm::vec2(0.0f));
}

TEST_F(LayoutTest, ReparentingKeepingTheScreenRectLeavesTheElementWhereItIs) {
    auto& hud = MakeCanvas("hud");
    hud.GetComponent<Engine::Ui::Canvas>()->SetReferenceResolution({500, 1000});  // 2 px a unit
    auto& bar = MakeElement("bar", hud, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {0, 100}});
    auto& popups = MakeCanvas("popups", 10);
    auto& box =
        MakeElement("box", popups, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200}});
    // A unit in the bar is 2 px, in this box 1.5 px: the 120 px width of the first case is 60
    // units in one and 80 in the other. Keeping the local numbers would therefore resize the
    // element.
    box.GetTransform().SetLocalScale({1.5f, 1.5f, 1.0f});
    struct Case {
        const char* name;
        Placement placement;
        glm::vec2 scale;
    };
    const std::vector<Case> cases = {
        {"corner", UiTest::At({30, 20}, {60, 40}), {1, 1}},
        {"stretched", {{0.1f, 0}, {0.6f, 1}, {0.25f, 0.75f}, {5, -3}, {-10, -20}}, {1, 1}},
        {"mirrored", {{1, 1}, {1, 1}, {1, 1}, {-20, -10}, {40, 30}}, {-1, 0.5f}},
    };
    for (const Case& c : cases) {
        auto& element = MakeElement(c.name, bar, c.placement);
        element.GetTransform().SetLocalScale({c.scale, 1.0f});
        Engine::RectTransform& rect = *element.GetRectTransform();
        // Taken before the first move, so both moves are measured against the same rect and errors
        // cannot add up unseen.
        const Rect onScreen = Layout::ScreenRect(rect);
        Layout::SetParentKeepingScreenRect(rect, &box.GetTransform());
        EXPECT_EQ(rect.Parent(), &box.GetTransform());
        ExpectRect(Layout::ScreenRect(rect), onScreen, std::string(c.name) + " lifted");
        Layout::SetParentKeepingScreenRect(rect, &bar.GetTransform());
        ExpectRect(Layout::ScreenRect(rect), onScreen, std::string(c.name) + " back");
        // Back under the bar, the placement must also be the old one, not merely one that gives
        // the same rect.
        EXPECT_NEAR(rect.AnchoredPosition().x, c.placement.position.x, 1e-3) << c.name;
        EXPECT_NEAR(rect.SizeDelta().y, c.placement.size.y, 1e-3) << c.name;
    }
}

TEST_F(LayoutTest, NegativeSizesAreEmptyAndNegativeScalesMirror) {
    auto& canvas = MakeCanvas("canvas");
    // The anchors span 0.2 * 1000 = 200 px, and -300 makes the width -100. Such a rect must not
    // contain even the middle of the screen, on which it is centred.
    auto& squeezed = MakeElement("squeezed", canvas,
                                 {{0.4f, 0.4f}, {0.6f, 0.6f}, {0.5f, 0.5f}, {0, 0}, {-300, 0}});
    Rect empty = Layout::ScreenRect(*squeezed.GetRectTransform());
    EXPECT_FALSE(empty.Contains({500, 1000}));

    auto& flipped = MakeElement("flipped", canvas, UiTest::At({100, 100}, {50, 20}));
    flipped.GetTransform().SetLocalScale({-1.0f, 1.0f, 1.0f});
    // Mirroring about the pivot at x = 100 moves the span from 100 .. 150 to 50 .. 100; the size
    // is still given as positive.
    ExpectRect(Layout::ScreenRect(*flipped.GetRectTransform()), Rect{{50, 100}, {50, 20}},
               "flipped");
}

}  // namespace
