/*
 * Drives the headless renderer through its frame cycle and checks the statistics it keeps instead
 * of a picture, then checks the camera matrices. Meshes are added first and give the ids that a
 * RenderFrame refers to; BeginFrame, one or more Submit calls and EndFrame then make a frame,
 * whose totals are read from LastFrame(). Log output is captured to prove that correct use is
 * silent and that misuse is reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/log/LogCapture.h"
#include "engine/render/FrameCamera.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/MeshBuilder.h"

namespace {

using Engine::LogCapture;
using Engine::LogChannel;
using Engine::Render::FrameStats;
using Engine::Render::HeadlessRenderer;
using Engine::Render::MeshBuilder;
using Engine::Render::RenderFrame;

// A fighter's capsule and a floor, two sparks, a button with a label.
RenderFrame SmallFrame(uint32_t fighter, uint32_t floor) {
    // The contents are chosen to give different kinds of work known totals: two meshes, two
    // particles, one shadow, one world text, one rectangle and one label. The aspect of 0.5625 is
    // 1080 / 1920.
    RenderFrame frame;
    frame.camera = Engine::Render::FrameCamera::From({{0.0f, 2.0f, -5.0f}}, 0.3f, 100.0f, 0.5625f);
    frame.meshes = {{fighter, glm::translate(glm::mat4{1.0f}, {0.0f, 1.0f, 0.0f}), {1, 0, 0, 1}},
                    {floor, glm::mat4{1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}}};
    frame.particles = {{{0.0f, 1.5f, 0.0f}, 0.1f, {1, 1, 0, 1}},
                       {{0.2f, 1.6f, 0.0f}, 0.1f, {1, 1, 0, 1}}};
    frame.shadows = {{{0.0f, 0.0f, 0.0f}}};
    frame.worldTexts = {{"42"}};
    RenderFrame::UiRect button;
    button.rect = {{100.0f, 100.0f}, {200.0f, 80.0f}};
    button.cornerRadii = glm::vec4{12.0f};
    RenderFrame::UiText label;
    label.text = "Play";
    label.rect = button.rect;
    frame.ui = {button, label};
    return frame;
}

TEST(HeadlessRendererTest, CountsWhatAFrameAskedFor) {
    HeadlessRenderer renderer;
    const auto capsule = MeshBuilder::Capsule(0.4f, 1.0f);
    const auto floor = MeshBuilder::Plane(10.0f, 10.0f, 4);
    const uint32_t fighter = renderer.AddMesh(capsule);
    const uint32_t ground = renderer.AddMesh(floor);
    ASSERT_NE(fighter, 0u);
    ASSERT_NE(ground, 0u);
    ASSERT_NE(fighter, ground);

    // Starts after the meshes are added, so it covers the frames alone.
    LogCapture logs;
    renderer.BeginFrame({1080, 1920});
    renderer.Submit(SmallFrame(fighter, ground));
    // A second submission adds to the same frame (the UI over the world).
    RenderFrame overlay;
    RenderFrame::UiRect bar;
    bar.rect = {{0.0f, 0.0f}, {1080.0f, 100.0f}};
    bar.color = {0, 0, 0, 0.5f};
    overlay.ui.push_back(bar);
    renderer.Submit(overlay);
    // Submitting does not finish a frame; the counter rises only in EndFrame.
    EXPECT_EQ(renderer.FramesEnded(), 0u);
    renderer.EndFrame();

    FrameStats expected;
    // Both submissions add up: the rectangles are the button and the bar, and the quads are the
    // two particles. The whole struct is compared, so an unexpected count in a field not set here
    // fails as well.
    expected.drawCalls = 2;
    expected.triangles = capsule.TriangleCount() + floor.TriangleCount();
    expected.shadows = 1;
    expected.quads = 2;
    expected.worldTexts = 1;
    expected.rects = 2;
    expected.texts = 1;
    EXPECT_EQ(renderer.LastFrame(), expected);
    EXPECT_EQ(renderer.FramesEnded(), 1u);
    EXPECT_TRUE(logs.Lines().empty());

    // The next frame starts empty.
    renderer.BeginFrame({1080, 1920});
    renderer.EndFrame();
    EXPECT_EQ(renderer.LastFrame(), FrameStats{});
    EXPECT_EQ(renderer.FramesEnded(), 2u);
}

TEST(HeadlessRendererTest, DrawsOfMeshesItDoesNotHaveAreSkippedAndCounted) {
    HeadlessRenderer renderer;
    LogCapture logs;
    // A negative radius gives no usable mesh. It gets id 0, the mark for no mesh, and is not
    // stored.
    EXPECT_EQ(renderer.AddMesh(MeshBuilder::Sphere(-1.0f)), 0u);
    EXPECT_EQ(renderer.MeshCount(), 0u);
    const uint32_t known = renderer.AddMesh(MeshBuilder::Box({1.0f, 1.0f, 1.0f}));

    renderer.BeginFrame({400, 400});
    RenderFrame frame;
    // Only the second id exists. Zero, the id just after the last one given out and a far larger
    // one are each skipped, giving one draw and three skips.
    frame.meshes = {{0}, {known}, {known + 1}, {1000000}};
    renderer.Submit(frame);
    renderer.EndFrame();
    EXPECT_EQ(renderer.LastFrame().drawCalls, 1u);
    // A box has six faces of two triangles each.
    EXPECT_EQ(renderer.LastFrame().triangles, 12u);
    EXPECT_EQ(renderer.LastFrame().skippedDraws, 3u);
}

TEST(HeadlessRendererTest, CallsOutOfOrderAreRefusedWithOneErrorEach) {
    HeadlessRenderer renderer;
    const uint32_t box = renderer.AddMesh(MeshBuilder::Box({1.0f, 1.0f, 1.0f}));
    RenderFrame frame;
    frame.meshes = {{box}};
    LogCapture logs;

    // Neither call has an open frame, so each logs one error and no frame is counted as ended.
    renderer.Submit(frame);
    renderer.EndFrame();
    EXPECT_EQ(renderer.FramesEnded(), 0u);
    EXPECT_EQ(logs.Count(LogChannel::Error, "outside a frame"), 2u);

    renderer.BeginFrame({400, 400});
    renderer.Submit(frame);
    // Were this to start a new frame, the first submission would be lost and the draw count below
    // would be 1, not 2.
    renderer.BeginFrame({400, 400});  // ignored: the frame goes on
    renderer.Submit(frame);
    renderer.EndFrame();
    EXPECT_EQ(logs.Count(LogChannel::Error, "BeginFrame before the last frame ended"), 1u);
    EXPECT_EQ(renderer.LastFrame().drawCalls, 2u);
    // Two errors from outside a frame and one from the second BeginFrame; the accepted calls add
    // no line.
    EXPECT_EQ(logs.Lines().size(), 3u);
}

TEST(FrameCameraTest, LooksAlongThePosesForwardAndKeepsUnsoundInputsFinite) {
    // Yawed 90 degrees: the pose's +Z is the world's +X.
    const Engine::CameraPose pose{
        {1.0f, 2.0f, 3.0f}, glm::angleAxis(glm::radians(90.0f), glm::vec3{0, 1, 0}), 60.0f};
    const auto camera = Engine::Render::FrameCamera::From(pose, 0.5f, 50.0f, 16.0f / 9.0f);
    // The camera stands at x = 1, so this point is 10 units straight ahead, between the near plane
    // at 0.5 and the far plane at 50. It must land in the middle of the view.
    const glm::vec4 ahead = camera.projection * camera.view * glm::vec4{11.0f, 2.0f, 3.0f, 1.0f};
    // Checked fatally because the next lines divide by w.
    ASSERT_GT(ahead.w, 0.0f);
    EXPECT_NEAR(ahead.x / ahead.w, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y / ahead.w, 0.0f, 1e-5f);
    EXPECT_GT(ahead.z / ahead.w, -1.0f);
    EXPECT_LT(ahead.z / ahead.w, 1.0f);
    // The same 10 units the other way: a negative w marks a point behind the camera.
    const glm::vec4 behind = camera.projection * camera.view * glm::vec4{-9.0f, 2.0f, 3.0f, 1.0f};
    EXPECT_LT(behind.w, 0.0f);

    // A field of view of 0 would divide by zero in a perspective matrix, and below the near plane
    // is negative with the far plane before it. All of these must be replaced together.
    const Engine::CameraPose odd{{0.0f, 0.0f, 0.0f}, {1, 0, 0, 0}, 0.0f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN needs its own case, since a comparison such as aspect <= 0 is false for it.
    for (const float aspect : {0.0f, -1.0f, nan}) {
        const auto sound = Engine::Render::FrameCamera::From(odd, -1.0f, -5.0f, aspect);
        EXPECT_GT(sound.nearClipPlane, 0.0f);
        EXPECT_GT(sound.farClipPlane, sound.nearClipPlane);
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r)
                EXPECT_TRUE(std::isfinite(sound.projection[c][r]));
        }
    }
}

}  // namespace
