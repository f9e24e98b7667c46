/*
 * Draws text and sprites with the GL renderer and judges them by where lit pixels fall. Text tests
 * lay out a capital L, whose shape shows mirroring and flipping, render it over a dark or plain
 * ground and measure the bounding box of its ink. Glyphs are laid out before the frame is
 * submitted; the renderer is handed finished positions. The sprite tests write a small sprite
 * description into a temporary asset folder and point the asset root there while they run.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <glm/gtc/matrix_transform.hpp>

#include "GlTestWindow.h"
#include "engine/assets/Assets.h"
#include "engine/render/FrameCamera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/TextLayout.h"
#include "engine/text/FontMetrics.h"
#include "support/TempDir.h"

namespace {

using Engine::TextAnchor;
using Engine::Render::Bitmap;
using Engine::Render::RenderFrame;
using Engine::Render::TextLayout;
using GlTest::PixelAt;

constexpr glm::ivec2 kTextSize{200, 120};

// Which pixels are lit (any channel over half) inside a box of the frame.
struct Ink {
    int count = 0;
    // Both limits start beyond any pixel of the frame, so the first lit pixel sets them. If
    // nothing is lit, min stays above max and the count of 0 tells that the box is meaningless.
    glm::ivec2 min{1 << 20};
    glm::ivec2 max{-1};
};

// The box includes from and excludes to, which is why callers pass max + 1 to take in the last row
// and column.
Ink InkIn(const Bitmap& image, glm::ivec2 from, glm::ivec2 to) {
    Ink ink;
    for (int y = from.y; y < to.y; ++y) {
        for (int x = from.x; x < to.x; ++x) {
            const glm::ivec3 p = PixelAt(image, x, y);
            if (std::max({p.x, p.y, p.z}) > 128) {
                ++ink.count;
                ink.min = glm::min(ink.min, glm::ivec2{x, y});
                ink.max = glm::max(ink.max, glm::ivec2{x, y});
            }
        }
    }
    return ink;
}

// Columns and rows of an upright "L": its stem at the left holds more ink than
// its right end, its foot at the bottom more than its top.
void ExpectUprightL(const Bitmap& image, const Ink& ink) {
    // Without ink the boxes below would be inverted. ASSERT only leaves this helper, so the
    // calling test goes on with its remaining checks.
    ASSERT_GT(ink.count, 20);
    // Compares strips three pixels wide at each end of the ink. The left strip holds the whole
    // stem and the right one only the tip of the foot, so a mirrored L would swap the counts; the
    // rows at bottom and top show a flip in the same way.
    const Ink left = InkIn(image, ink.min, {ink.min.x + 3, ink.max.y + 1});
    const Ink right = InkIn(image, {ink.max.x - 2, ink.min.y}, ink.max + 1);
    const Ink bottom = InkIn(image, ink.min, {ink.max.x + 1, ink.min.y + 3});
    const Ink top = InkIn(image, {ink.min.x, ink.max.y - 2}, ink.max + 1);
    EXPECT_GT(left.count, 2 * right.count) << "not mirrored";
    EXPECT_GT(bottom.count, 2 * top.count) << "not upside down";
}

// The sky is black in all three of its colours, so that a lit pixel can only come from what a test
// draws. The cast keeps the aspect ratio at 200 / 120 = 1.67, where integer division would give 1.
RenderFrame Dark() {
    RenderFrame frame;
    frame.sky.topColor = frame.sky.horizonColor = frame.sky.bottomColor = {0, 0, 0, 1};
    frame.camera = Engine::Render::FrameCamera::From({{0.0f, 1.0f, -4.0f}}, 0.3f, 100.0f,
                                                     static_cast<float>(kTextSize.x) / kTextSize.y);
    return frame;
}

// The font the collector lays text out with.
const Engine::FontMetrics& Font() {
    const Engine::FontMetrics* font = Engine::FontMetrics::Default();
    EXPECT_NE(font, nullptr);
    return *font;
}

// A label laid out as the collector lays it out.
void LayOut(RenderFrame::UiText& text) {
    // Reads the text, rect, anchor and pixel height as they stand, so it has to be called after
    // they are set.
    text.glyphs = TextLayout::InRect(Font(), text.text, text.rect, text.anchor, text.pixelHeight);
}

using GlTextAndSpriteTest = GlTest::GlRendererFixture;

TEST_F(GlTextAndSpriteTest, ScreenTextInksItsRectAtItsAnchorUpright) {
    struct Case {
        TextAnchor anchor;
        glm::ivec2 inkCorner;  // which side of the rect the ink keeps to, -1 low, 1 high
    };
    const Engine::Ui::Rect rect{{20.0f, 10.0f}, {160.0f, 100.0f}};
    for (const Case c :
         {Case{TextAnchor::UpperLeft, {-1, 1}}, Case{TextAnchor::LowerRight, {1, -1}},
          Case{TextAnchor::MiddleCenter, {0, 0}}}) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        RenderFrame frame = Dark();
        RenderFrame::UiText text;
        text.text = "L";
        text.rect = rect;
        text.anchor = c.anchor;
        text.pixelHeight = 30.0f;
        LayOut(text);
        frame.ui.push_back(text);
        const Bitmap image = Render(frame, kTextSize);
        const Ink inside = InkIn(image, {20, 10}, {180, 110});
        // The inner box is the text's rect, x 20 to 180 and y 10 to 110. Equal counts mean that
        // nothing was drawn beyond it.
        EXPECT_EQ(InkIn(image, {0, 0}, kTextSize).count, inside.count) << "no ink outside the rect";
        ExpectUprightL(image, inside);
        const glm::vec2 centre = glm::vec2{inside.min + inside.max} * 0.5f;
        const glm::vec2 offset = centre - rect.Center();
        for (int axis = 0; axis < 2; ++axis) {
            if (c.inkCorner[axis] == 0) {
                EXPECT_LT(std::abs(offset[axis]), 12.0f) << "axis " << axis;
            } else {
                // Multiplying by the wanted side makes both directions one test: for the upper
                // left the ink must lie more than 30 to the left of the rect's centre and more
                // than 30 above it.
                EXPECT_GT(offset[axis] * static_cast<float>(c.inkCorner[axis]), 30.0f)
                    << "axis " << axis;
            }
        }
    }
}

// World text lies at its transform, faces the camera that looks along +Z, and
// shows even behind a wall (no depth test).
// White text on a light ground reads only by its rim: with an outline the
// glyph's edge is ringed dark; without one nothing darker than the ground shows.
TEST_F(GlTextAndSpriteTest, AnOutlinedTextIsRingedInItsOutlineColour) {
    for (const float width : {0.0f, 0.35f}) {
        SCOPED_TRACE(width);
        RenderFrame frame = Dark();
        RenderFrame::UiRect ground;
        // Fills the whole frame, because any black sky left showing would become the darkest
        // pixel.
        ground.rect = {{0.0f, 0.0f}, glm::vec2{kTextSize}};
        ground.color = {0.8f, 0.8f, 0.8f, 1.0f};
        frame.ui.push_back(ground);
        RenderFrame::UiText text;
        text.text = "L";
        text.rect = {{20.0f, 10.0f}, {160.0f, 100.0f}};
        text.pixelHeight = 60.0f;
        text.outlineColor = {0.0f, 0.0f, 0.0f, 1.0f};
        text.outlineWidth = width;
        LayOut(text);
        frame.ui.push_back(text);
        const Bitmap image = Render(frame, kTextSize);
        int darkest = 255;
        for (int y = 0; y < kTextSize.y; ++y) {
            for (int x = 0; x < kTextSize.x; ++x) {
                darkest = std::min(darkest, PixelAt(image, x, y).x);
            }
        }
        // The ground is 0.8 * 255 = 204. White edges blended into it only get lighter, so without
        // an outline the minimum stays near 204, and a black rim pulls it far down.
        if (width > 0.0f) {
            EXPECT_LT(darkest, 80) << "the rim is drawn in the outline colour";
        } else {
            EXPECT_GT(darkest, 150) << "no rim without a width";
        }
    }
}

TEST_F(GlTextAndSpriteTest, WorldTextReadsUprightAtItsPlaceOverTheWorld) {
    const uint32_t wall = renderer->AddMesh(Engine::Render::MeshBuilder::Box({6.0f, 6.0f, 0.2f}));
    RenderFrame frame = Dark();
    // The wall stands at z 0 between the camera at z -4 and the text at z 2. Its strongest channel
    // is 0.3, below the half that InkIn() counts, so only the text registers as ink.
    frame.meshes.push_back(
        {wall, glm::translate(glm::mat4{1.0f}, {0.0f, 1.0f, 0.0f}), {0.0f, 0.0f, 0.3f, 1.0f}});
    RenderFrame::WorldText text;
    text.text = "L";
    text.world = glm::translate(glm::mat4{1.0f}, {0.0f, 1.0f, 2.0f});
    text.characterSize = 1.0f;
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    text.glyphs = TextLayout::AtOrigin(Font(), text.text, text.anchor, text.alignment,
                                       text.characterSize, text.lineSpacing);
    frame.worldTexts.push_back(text);
    const Bitmap image = Render(frame, kTextSize);
    const Ink ink = InkIn(image, {0, 0}, kTextSize);
    ExpectUprightL(image, ink);
    // Camera and text share x 0 and height 1, so the text projects to the middle of the frame,
    // (100, 60).
    const glm::vec2 centre = glm::vec2{ink.min + ink.max} * 0.5f;
    EXPECT_NEAR(centre.x, kTextSize.x / 2.0f, 10.0f) << "centred on the transform";
    EXPECT_NEAR(centre.y, kTextSize.y / 2.0f, 10.0f);
}

// A sprite with ink in its upper left quarter only, in a scratch asset folder.
class GlSpriteTest : public GlTest::GlRendererFixture {
protected:
    // The box centred on (8, 24) with side 16 covers x 0 to 16 and y 16 to 32 of the 32 by 32
    // sprite, the upper left quarter with y pointing up. The stream is a temporary, so the file is
    // closed before anything reads it. The old root is saved before it is replaced, and the
    // renderer is created after the new one is set.
    void SetUp() override {
        std::filesystem::create_directories(assets.Path() / "Sprites" / "Test");
        std::ofstream{assets.Path() / "Sprites" / "Test" / "Corner.json"}
            << R"({"size": [32, 32], "shapes": [{"shape": "box", "center": [8, 24],)"
            << R"( "size": [16, 16], "color": "#FF0000"}]})";
        previousRoot = Engine::Assets::Root();
        Engine::Assets::SetRoot(assets.Path());
        GlRendererFixture::SetUp();
    }
    // The asset root is process-wide, so it is put back for later tests, while the temporary
    // folder still exists.
    void TearDown() override { Engine::Assets::SetRoot(previousRoot); }

    TestSupport::TempDir assets;
    std::filesystem::path previousRoot;
};

TEST_F(GlSpriteTest, ASpriteFillsItsRectUprightTintedByItsColour) {
    RenderFrame frame = Dark();
    RenderFrame::UiRect rect;
    rect.rect = {{20.0f, 20.0f}, {80.0f, 80.0f}};
    // The handle names a .png although the folder holds only Corner.json, so the sprite is drawn
    // from its description.
    rect.sprite = Engine::Ui::SpriteHandle::Of("Sprites/Test/Corner.png");
    rect.color = {1.0f, 1.0f, 1.0f, 0.5f};
    frame.ui.push_back(rect);
    const Bitmap image = Render(frame, kTextSize);
    // The rect spans 20 to 100 both ways, so the red quarter covers x 20 to 60 and y 60 to 100.
    // Red at alpha 0.5 over black gives about 128; the other three quarters are transparent and
    // leave the sky black.
    EXPECT_LE(GlTest::Difference(PixelAt(image, 40, 80), {128, 0, 0}), 2)
        << "upper left, half tint";
    for (const glm::ivec2 p : {glm::ivec2{80, 80}, glm::ivec2{40, 40}, glm::ivec2{80, 40}}) {
        EXPECT_EQ(PixelAt(image, p.x, p.y), glm::ivec3{0}) << p.x << "," << p.y;
    }
}

// A sprite that cannot be found must not make the item vanish: the rectangle is filled with its
// own colour, as if no sprite had been set.
TEST_F(GlSpriteTest, AnUnknownSpriteDrawsThePlainRectangle) {
    RenderFrame frame = Dark();
    RenderFrame::UiRect rect;
    rect.rect = {{20.0f, 20.0f}, {80.0f, 80.0f}};
    rect.sprite = Engine::Ui::SpriteHandle::Of("Sprites/Test/Missing.png");
    rect.color = {0.0f, 1.0f, 0.0f, 1.0f};
    frame.ui.push_back(rect);
    const Bitmap image = Render(frame, kTextSize);
    EXPECT_EQ(PixelAt(image, 60, 60), (glm::ivec3{0, 255, 0}));
}

}  // namespace
