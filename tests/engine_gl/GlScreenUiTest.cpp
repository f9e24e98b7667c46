/*
 * Draws screen UI rectangles with the GL renderer and checks single pixels of the image read back.
 * Most tests place one altered red rectangle over a black backdrop and probe points on both sides
 * of the edge in question. Coordinates count from the bottom left, in pixels. The last two tests
 * go further: one submits two frames between one begin and end, the other presents a frame and
 * reads the window itself.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "GlTestWindow.h"

namespace {

using Engine::Render::Bitmap;
using Engine::Render::RenderFrame;
using GlTest::Difference;
using GlTest::PixelAt;

constexpr glm::ivec2 kScreenSize{200, 120};
const glm::ivec3 kRed{255, 0, 0};

// A screen of only UI over a black backdrop (a full-screen rectangle under it).
RenderFrame Screen(const RenderFrame::UiRect& item) {
    // The backdrop comes first in the list, so the item is drawn over it and whatever the item
    // leaves out reads as black.
    RenderFrame frame;
    RenderFrame::UiRect backdrop;
    backdrop.rect = {{0.0f, 0.0f}, glm::vec2{kScreenSize}};
    backdrop.color = {0.0f, 0.0f, 0.0f, 1.0f};
    frame.ui = {backdrop, item};
    return frame;
}

// Covers x 40 to 160 and y 20 to 100, so its outermost pixels are 40 and 159 across, 20 and 99 up,
// and its centre is (100, 60). The probes in the tests below are worked out from these numbers.
RenderFrame::UiRect RedRect() {
    RenderFrame::UiRect rect;
    rect.rect = {{40.0f, 20.0f}, {120.0f, 80.0f}};
    rect.color = {1.0f, 0.0f, 0.0f, 1.0f};
    return rect;
}

// Looks at the red channel alone, so over the black backdrop an edge pixel covered by less than
// half counts as not painted.
bool Painted(const Bitmap& image, glm::ivec2 p) {
    return PixelAt(image, p.x, p.y).x > 128;
}

// Red give or take the emboss, which shades a rectangle by a few percent top to bottom.
bool IsRed(glm::ivec3 rgb) {
    return rgb.x >= 220 && rgb.y == 0 && rgb.z == 0;
}

using GlScreenUiTest = GlTest::GlRendererFixture;

// Each corner rounds by its own radius: its corner pixel is left, the others and the centre are
// painted.
TEST_F(GlScreenUiTest, EachCornerRoundsByItsOwnRadius) {
    // Listed in the order of the radii: bottom left, bottom right, top right, top left. With
    // radius 20 the first arc is centred on (60, 40); the middle of pixel (40, 20) is about 27.6
    // away from it, well outside the curve.
    const glm::ivec2 corners[4] = {{40, 20}, {159, 20}, {159, 99}, {40, 99}};
    for (int rounded = 0; rounded < 4; ++rounded) {
        SCOPED_TRACE(rounded);
        RenderFrame::UiRect rect = RedRect();
        rect.cornerRadii[rounded] = 20.0f;
        const Bitmap image = Render(Screen(rect), kScreenSize);
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(Painted(image, corners[corner]), corner != rounded) << "corner " << corner;
        }
        // Compared exactly, because the emboss fades to nothing at half height.
        EXPECT_EQ(PixelAt(image, 100, 60), kRed) << "the centre has the colour itself";
        EXPECT_FALSE(Painted(image, {39, 60})) << "nothing outside the rectangle";
    }
}

TEST_F(GlScreenUiTest, RadiiBeyondHalfTheShorterSideMakeAPill) {
    RenderFrame::UiRect rect = RedRect();
    rect.cornerRadii = glm::vec4{500.0f};
    const Bitmap image = Render(Screen(rect), kScreenSize);
    // Radius 40 (half of 80): the ends are half circles.
    EXPECT_TRUE(Painted(image, {42, 60}));
    // The left half circle is centred on (80, 60). This pixel is about 49 away and so outside the
    // radius of 40, while (42, 60) above is 37.5 away and inside.
    EXPECT_FALSE(Painted(image, {45, 25}));
    EXPECT_TRUE(Painted(image, {100, 21}));
}

TEST_F(GlScreenUiTest, ABorderLiesInsideTheEdgeInItsColour) {
    RenderFrame::UiRect rect = RedRect();
    rect.borderWidth = 6.0f;
    rect.borderColor = {0.0f, 0.0f, 1.0f, 1.0f};
    const Bitmap image = Render(Screen(rect), kScreenSize);
    // The 6 pixel border takes x 40 to 46 on the left and y 94 to 100 at the top, so (42, 60) and
    // (100, 97) lie in it and (50, 60) is already fill.
    EXPECT_EQ(PixelAt(image, 42, 60), (glm::ivec3{0, 0, 255}));
    EXPECT_EQ(PixelAt(image, 100, 97), (glm::ivec3{0, 0, 255}));
    EXPECT_EQ(PixelAt(image, 50, 60), kRed);
    EXPECT_FALSE(Painted(image, {38, 60}));
}

TEST_F(GlScreenUiTest, ColoursBlendPremultipliedOverWhatLiesBelow) {
    RenderFrame::UiRect rect = RedRect();
    rect.color = {1.0f, 1.0f, 1.0f, 0.5f};
    const Bitmap image = Render(Screen(rect), kScreenSize);
    EXPECT_LE(Difference(PixelAt(image, 100, 60), {128, 128, 128}), 1);
}

TEST_F(GlScreenUiTest, LinearFillsShowTheirShareFromTheOrigin) {
    using Fill = RenderFrame::FillMethod;
    struct Case {
        Fill method;
        int origin;
        glm::ivec2 shown;
        glm::ivec2 hidden;
    };
    // The rectangle spans x 40..160 and y 20..100; half is 60 across or 40 up.
    const Case cases[] = {
        {Fill::Horizontal, 0, {95, 60}, {105, 60}},
        {Fill::Horizontal, 1, {105, 60}, {95, 60}},
        {Fill::Vertical, 0, {100, 55}, {100, 65}},
        {Fill::Vertical, 1, {100, 65}, {100, 55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " from " << c.origin);
        RenderFrame::UiRect rect = RedRect();
        rect.fill = c.method;
        rect.fillOrigin = c.origin;
        // Half the width ends at x 100 and half the height at y 60; the probes lie five pixels to
        // either side. Origin 0 fills from the left or the bottom, origin 1 from the right or the
        // top.
        rect.fillAmount = 0.5f;
        const Bitmap image = Render(Screen(rect), kScreenSize);
        EXPECT_TRUE(IsRed(PixelAt(image, c.shown.x, c.shown.y)));
        EXPECT_FALSE(Painted(image, c.hidden));
    }
}

TEST_F(GlScreenUiTest, RadialFillsSweepFromTheOriginInTheirDirection) {
    struct Case {
        int origin;
        bool clockwise;
        glm::ivec2 shown;
        glm::ivec2 hidden;
    };
    // A quarter from the top clockwise is the upper right; counter-clockwise the upper left.
    const glm::ivec2 upperRight{130, 85};
    const glm::ivec2 upperLeft{70, 85};
    const glm::ivec2 lowerRight{130, 35};
    const glm::ivec2 lowerLeft{70, 35};
    // The origins run 0 bottom, 1 right, 2 top, 3 left. A quarter is a sweep of 90 degrees, so it
    // fills exactly one quadrant around the centre (100, 60): from the bottom clockwise, for
    // instance, the lower left one.
    const Case cases[] = {{2, true, upperRight, upperLeft},
                          {2, false, upperLeft, upperRight},
                          {0, true, lowerLeft, lowerRight},
                          {1, true, lowerRight, upperRight},
                          {3, false, lowerLeft, upperLeft}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << " clockwise " << c.clockwise);
        RenderFrame::UiRect rect = RedRect();
        rect.fill = RenderFrame::FillMethod::Radial360;
        rect.fillOrigin = c.origin;
        rect.fillClockwise = c.clockwise;
        rect.fillAmount = 0.25f;
        const Bitmap image = Render(Screen(rect), kScreenSize);
        EXPECT_TRUE(Painted(image, c.shown));
        EXPECT_FALSE(Painted(image, c.hidden));
    }
}

TEST_F(GlScreenUiTest, AnEmptyOrBrokenFillShowsNothing) {
    // NaN is listed because it fails every ordered comparison, so a plain test for amount <= 0
    // would let it through.
    for (const float amount : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        for (const auto method :
             {RenderFrame::FillMethod::Horizontal, RenderFrame::FillMethod::Radial360}) {
            RenderFrame::UiRect rect = RedRect();
            rect.fill = method;
            rect.fillAmount = amount;
            const Bitmap image = Render(Screen(rect), kScreenSize);
            EXPECT_FALSE(Painted(image, {100, 60})) << amount;
        }
    }
}

TEST_F(GlScreenUiTest, LaterItemsDrawOverEarlierOnes) {
    RenderFrame frame = Screen(RedRect());
    RenderFrame::UiRect cover = RedRect();
    cover.rect = {{90.0f, 50.0f}, {20.0f, 20.0f}};
    cover.color = {0.0f, 1.0f, 0.0f, 1.0f};
    frame.ui.push_back(cover);
    // A second submission's UI lies over the first's.
    RenderFrame overlay;
    // Copied from the green square, so it keeps the corner at (90, 50) and covers x 90 to 95 and y
    // 50 to 55 of it.
    RenderFrame::UiRect top = cover;
    top.rect.size = {5.0f, 5.0f};
    top.color = {0.0f, 0.0f, 1.0f, 1.0f};
    overlay.ui.push_back(top);
    // Drives the renderer directly, since the fixture's Render() takes only one frame and two
    // submissions are needed between begin and end.
    renderer->BeginFrame(kScreenSize);
    renderer->Submit(frame);
    renderer->Submit(overlay);
    renderer->EndFrame();
    const Bitmap image = renderer->ReadPixels();
    // This pixel lies in all three rectangles, (105, 65) in the red and green ones, and (60, 30)
    // in the red one alone.
    EXPECT_EQ(PixelAt(image, 92, 52), (glm::ivec3{0, 0, 255}));
    EXPECT_EQ(PixelAt(image, 105, 65), (glm::ivec3{0, 255, 0}));
    EXPECT_TRUE(IsRed(PixelAt(image, 60, 30)));
}

// A square frame in a wide window: scaled to the window's height, centred, black bars beside it.
TEST_F(GlScreenUiTest, PresentFitsTheFrameIntoTheWindowWithBars) {
    RenderFrame frame;
    RenderFrame::UiRect fill;
    fill.rect = {{0.0f, 0.0f}, {400.0f, 400.0f}};
    fill.color = {1.0f, 0.0f, 0.0f, 1.0f};
    frame.ui.push_back(fill);
    // Draws the frame that Present() then shows; the returned image is not needed.
    Render(frame, {400, 400});
    renderer->Present({800, 400});

    uint8_t pixels[4];
    const auto windowPixel = [&](int x, int y) {
        // Framebuffer 0 is the window's own, so this reads what was presented and not the
        // renderer's frame.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return glm::ivec3{pixels[0], pixels[1], pixels[2]};
    };
    // At scale 1 the 400 pixel frame leaves (800 - 400) / 2 = 200 on each side, so the bars are x
    // 0 to 199 and 600 to 799. The probes keep about two pixels away from the seams.
    for (const int x : {0, 100, 198, 602, 799}) {
        EXPECT_EQ(windowPixel(x, 200), glm::ivec3{0}) << x;
    }
    for (const int x : {202, 400, 597}) {
        EXPECT_TRUE(IsRed(windowPixel(x, 200))) << x;
        EXPECT_TRUE(IsRed(windowPixel(x, 1))) << x;
    }
}

}  // namespace
