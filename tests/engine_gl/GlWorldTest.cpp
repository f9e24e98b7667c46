#include <limits>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "GlTestWindow.h"
#include "engine/log/LogCapture.h"
#include "engine/render/FrameCamera.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/MeshBuilder.h"

namespace {

using Engine::Render::Bitmap;
using Engine::Render::FrameCamera;
using Engine::Render::MeshBuilder;
using Engine::Render::RenderFrame;
using GlTest::Bytes;
using GlTest::Difference;
using GlTest::PixelAt;

constexpr glm::ivec2 kWorldSize{160, 120};

// A camera 4 m in front of the origin at eye height, looking along +Z at it.
RenderFrame Looking() {
    RenderFrame frame;
    frame.camera = FrameCamera::From({{0.0f, 1.0f, -4.0f}}, 0.3f, 100.0f,
                                     static_cast<float>(kWorldSize.x) / kWorldSize.y);
    return frame;
}

// Where a world point lands on the frame, in pixels from the bottom left.
glm::ivec2 Project(const RenderFrame& frame, glm::vec3 world) {
    const glm::vec4 clip = frame.camera.projection * frame.camera.view * glm::vec4{world, 1.0f};
    const glm::vec2 ndc = glm::vec2{clip} / clip.w;
    return glm::ivec2{(ndc * 0.5f + 0.5f) * glm::vec2{kWorldSize}};
}

// The sum runs from 0 to 765, so thresholds on it are three times as coarse as on one channel.
int Brightness(glm::ivec3 rgb) {
    return rgb.x + rgb.y + rgb.z;
}

using GlWorldTest = GlTest::GlRendererFixture;

TEST_F(GlWorldTest, ABoxInFrontShowsItsColourAndTheSkyGradientAroundIt) {
    RenderFrame frame = Looking();
    frame.sky.topColor = {0.1f, 0.2f, 0.9f, 1.0f};
    frame.sky.horizonColor = {0.8f, 0.8f, 0.8f, 1.0f};
    frame.sky.bottomColor = {0.4f, 0.3f, 0.1f, 1.0f};
    const uint32_t box = renderer->AddMesh(MeshBuilder::Box({1.0f, 1.0f, 1.0f}));
    ASSERT_NE(box, 0u);
    frame.meshes.push_back(
        {box, glm::translate(glm::mat4{1.0f}, {0.0f, 1.0f, 0.0f}), {0.9f, 0.1f, 0.1f, 1.0f}});

    const Bitmap image = Render(frame, kWorldSize);
    ASSERT_EQ(image.width, kWorldSize.x);
    ASSERT_EQ(image.height, kWorldSize.y);
    const glm::ivec3 centre = PixelAt(image, kWorldSize.x / 2, kWorldSize.y / 2);
    EXPECT_GT(centre.x, 2 * centre.y) << "the box is red where it faces the camera";
    EXPECT_GT(centre.x, 2 * centre.z);

    const glm::ivec3 top = PixelAt(image, 2, kWorldSize.y - 1);
    const glm::ivec3 bottom = PixelAt(image, 2, 0);
    const glm::ivec3 topColor = Bytes(frame.sky.topColor);
    const glm::ivec3 bottomColor = Bytes(frame.sky.bottomColor);
    EXPECT_LT(Difference(top, topColor), Difference(top, bottomColor))
        << "top toward the top colour";
    EXPECT_LT(Difference(bottom, bottomColor), Difference(bottom, topColor));
    EXPECT_GT(top.z, top.x) << "the top is blue";
    EXPECT_GT(bottom.x, bottom.z) << "the bottom is brown";
}

// The side of a sphere facing the sun is the brighter one, wherever the sun is.
TEST_F(GlWorldTest, TheSideFacingTheSunIsBrighter) {
    const uint32_t sphere = renderer->AddMesh(MeshBuilder::Sphere(1.0f, 24, 32));
    const glm::vec3 centre{0.0f, 1.0f, 0.0f};
    for (const glm::vec3 travel : {glm::vec3{1, 0, 0}, glm::vec3{-1, 0, 0}, glm::vec3{0, -1, 0}}) {
        SCOPED_TRACE(testing::Message() << "sunlight travelling " << travel.x << " " << travel.y);
        RenderFrame frame = Looking();
        frame.sky.sunDirection = travel;
        frame.meshes.push_back(
            {sphere, glm::translate(glm::mat4{1.0f}, centre), {0.7f, 0.7f, 0.7f, 1.0f}});
        const Bitmap image = Render(frame, kWorldSize);
        // Points on the rim as the camera sees it, toward and away from the sun.
        const glm::ivec2 lit = Project(frame, centre - travel * 0.7f);
        const glm::ivec2 shaded = Project(frame, centre + travel * 0.7f);
        EXPECT_GT(Brightness(PixelAt(image, lit.x, lit.y)),
                  Brightness(PixelAt(image, shaded.x, shaded.y)) + 60);
    }
}

TEST_F(GlWorldTest, FogFadesDistanceIntoTheFogColour) {
    const uint32_t box = renderer->AddMesh(MeshBuilder::Box({4.0f, 4.0f, 1.0f}));
    struct Case {
        float density;
        bool fogged;
    };
    for (const Case c : {Case{0.0f, false}, Case{2.0f, true}}) {
        SCOPED_TRACE(c.density);
        RenderFrame frame = Looking();
        frame.sky.fogColor = {0.0f, 1.0f, 0.0f, 1.0f};
        frame.sky.fogDensity = c.density;
        frame.meshes.push_back(
            {box, glm::translate(glm::mat4{1.0f}, {0.0f, 1.0f, 4.0f}), {0.0f, 0.0f, 1.0f, 1.0f}});
        const Bitmap image = Render(frame, kWorldSize);
        const glm::ivec3 centre = PixelAt(image, kWorldSize.x / 2, kWorldSize.y / 2);
        if (c.fogged) {
            EXPECT_LT(Difference(centre, {0, 255, 0}), 4);
        } else {
            EXPECT_EQ(centre.y, 0);
            EXPECT_GT(centre.z, 100);
        }
    }
}

TEST_F(GlWorldTest, ABlobShadowDarkensTheFloorUnderItOnly) {
    const uint32_t floor = renderer->AddMesh(MeshBuilder::Plane(20.0f, 20.0f, 1));
    RenderFrame frame = Looking();
    frame.meshes.push_back({floor, glm::mat4{1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}});
    const Bitmap bare = Render(frame, kWorldSize);
    frame.shadows.push_back({{0.0f, 0.0f, 0.0f}, 0.6f, 0.6f});
    const Bitmap shaded = Render(frame, kWorldSize);

    const glm::ivec2 under = Project(frame, {0.0f, 0.0f, 0.0f});
    const glm::ivec2 aside = Project(frame, {1.5f, 0.0f, 0.0f});
    const int before = Brightness(PixelAt(bare, under.x, under.y));
    const int after = Brightness(PixelAt(shaded, under.x, under.y));
    // Strength 0.6 at the centre leaves 40% of the floor's light.
    EXPECT_NEAR(after, before * 0.4, before * 0.06);
    EXPECT_EQ(PixelAt(shaded, aside.x, aside.y), PixelAt(bare, aside.x, aside.y));
}

// Parts that cast shadow the floor away from the sun in their own shape (two
// pillars leave the floor between their shadows lit, which no blob would), do
// not shadow their own sunlit side, and parts that do not cast leave it as it was.
TEST_F(GlWorldTest, CastersShadowTheFloorAwayFromTheSunInTheirOwnShape) {
    const uint32_t floor = renderer->AddMesh(MeshBuilder::Plane(20.0f, 20.0f, 1));
    const uint32_t pillar = renderer->AddMesh(MeshBuilder::Box({0.3f, 1.2f, 0.3f}));
    for (const float travel : {1.0f, -1.0f}) {
        SCOPED_TRACE(travel);
        RenderFrame frame = Looking();
        frame.sky.sunDirection = glm::normalize(glm::vec3{travel, -1.0f, 1.0f});
        // Along the ground away from the sun, and across that (the scene mirrored
        // with the sun, so that the same pillar stands clear of the camera's view).
        const glm::vec3 away = glm::normalize(glm::vec3{travel, 0.0f, 1.0f});
        const glm::vec3 across = glm::vec3{away.z, 0.0f, -away.x} * travel;
        frame.meshes.push_back({floor, glm::mat4{1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}});
        const Bitmap bare = Render(frame, kWorldSize);
        for (const float side : {1.0f, -1.0f}) {
            frame.meshes.push_back(
                {pillar,
                 glm::translate(glm::mat4{1.0f}, across * (0.45f * side) + glm::vec3{0, 0.6f, 0}),
                 {0.8f, 0.8f, 0.8f, 1.0f},
                 true});
        }
        const Bitmap cast = Render(frame, kWorldSize);
        for (auto& draw : frame.meshes) {
            draw.castsShadow = false;
        }
        const Bitmap uncast = Render(frame, kWorldSize);

        const auto at = [&](const Bitmap& image, glm::vec3 world) {
            const glm::ivec2 pixel = Project(frame, world);
            return PixelAt(image, pixel.x, pixel.y);
        };
        const glm::vec3 behind = across * 0.45f + away * 1.2f;
        EXPECT_LT(Brightness(at(cast, behind)), Brightness(at(bare, behind)) * 0.8)
            << "the pillar's shadow lies away from the sun";
        EXPECT_EQ(at(cast, away * 1.2f), at(bare, away * 1.2f)) << "lit between the shadows";
        EXPECT_EQ(at(cast, across * 0.45f - away * 1.2f), at(bare, across * 0.45f - away * 1.2f))
            << "nothing toward the sun";
        EXPECT_EQ(at(uncast, behind), at(bare, behind)) << "a part that does not cast";
        // The side facing the camera, which the sun lights.
        const glm::vec3 front = across * 0.45f + glm::vec3{0.0f, 0.6f, -0.15f};
        EXPECT_NEAR(Brightness(at(cast, front)), Brightness(at(uncast, front)), 6)
            << "no shadow of its own on its sunlit side";
    }
}

// Casters spread wider than the map's texels can cover at their usual size
// still all cast, on coarser texels: a part far out of view leaves the near
// one's shadow in place, and so does one placed by a broken transform.
TEST_F(GlWorldTest, ACasterFarAwayOrBrokenLeavesTheNearOnesShadow) {
    const uint32_t floor = renderer->AddMesh(MeshBuilder::Plane(60.0f, 60.0f, 1));
    const uint32_t pillar = renderer->AddMesh(MeshBuilder::Box({0.3f, 1.2f, 0.3f}));
    RenderFrame frame = Looking();
    frame.sky.sunDirection = glm::normalize(glm::vec3{1.0f, -1.0f, 1.0f});
    frame.meshes.push_back({floor, glm::mat4{1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}});
    const Bitmap bare = Render(frame, kWorldSize);
    for (const float x : {0.0f, -25.0f, std::numeric_limits<float>::quiet_NaN()}) {
        frame.meshes.push_back({pillar,
                                glm::translate(glm::mat4{1.0f}, {x, 0.6f, 0.0f}),
                                {0.8f, 0.8f, 0.8f, 1.0f},
                                true});
    }
    const Bitmap cast = Render(frame, kWorldSize);
    const glm::ivec2 behind = Project(frame, glm::vec3{0.6f, 0.0f, 0.6f});
    EXPECT_LT(Brightness(PixelAt(cast, behind.x, behind.y)),
              Brightness(PixelAt(bare, behind.x, behind.y)) * 0.8);
}

// A flake or spark at the lens would fill the screen: it fades out as it comes
// within two metres, and within one it leaves the picture as it was.
TEST_F(GlWorldTest, AParticleAtTheLensFadesOut) {
    const uint32_t wall = renderer->AddMesh(MeshBuilder::Box({6.0f, 6.0f, 0.2f}));
    for (const RenderFrame::Blend blend :
         {RenderFrame::Blend::Alpha, RenderFrame::Blend::Additive}) {
        SCOPED_TRACE(static_cast<int>(blend));
        RenderFrame frame = Looking();
        frame.meshes.push_back(
            {wall, glm::translate(glm::mat4{1.0f}, {0.0f, 1.0f, 2.0f}), {0.5f, 0.5f, 0.5f, 1.0f}});
        const Bitmap bare = Render(frame, kWorldSize);
        const glm::ivec3 wallColor = PixelAt(bare, kWorldSize.x / 2, kWorldSize.y / 2);
        // The camera stands 4 m before the origin, looking at it.
        const auto centreWith = [&](float metresAway) {
            frame.particles = {
                {{0.0f, 1.0f, -4.0f + metresAway}, 0.2f * metresAway, {0, 0, 1, 1}, 0.0f, blend}};
            const Bitmap image = Render(frame, kWorldSize);
            return Difference(PixelAt(image, kWorldSize.x / 2, kWorldSize.y / 2), wallColor);
        };
        EXPECT_EQ(centreWith(0.5f), 0) << "at the lens";
        const int midway = centreWith(1.4f);
        const int far = centreWith(3.0f);
        EXPECT_GT(midway, 0);
        EXPECT_GT(far, midway) << "whole from two metres on";
    }
}

TEST_F(GlWorldTest, AlphaParticlesCoverAndAdditiveOnesAddLight) {
    const uint32_t wall = renderer->AddMesh(MeshBuilder::Box({6.0f, 6.0f, 0.2f}));
    struct Case {
        RenderFrame::Blend blend;
        glm::ivec3 expected;
    };
    // Over a mid-grey wall: a blue flake hides it, a red spark adds to it.
    for (const Case c : {Case{RenderFrame::Blend::Alpha, {0, 0, 255}},
                         Case{RenderFrame::Blend::Additive, {255, -1, -1}}}) {
        SCOPED_TRACE(static_cast<int>(c.blend));
        RenderFrame frame = Looking();
        frame.sky.sunColor = glm::vec4{0.0f};
        frame.sky.ambientSkyColor = frame.sky.ambientGroundColor = glm::vec4{1.0f};
        frame.meshes.push_back(
            {wall, glm::translate(glm::mat4{1.0f}, {0.0f, 1.0f, 2.0f}), {0.5f, 0.5f, 0.5f, 1.0f}});
        const Bitmap bare = Render(frame, kWorldSize);
        const glm::vec4 color =
            c.blend == RenderFrame::Blend::Alpha ? glm::vec4{0, 0, 1, 1} : glm::vec4{1, 0, 0, 1};
        frame.particles.push_back({{0.0f, 1.0f, 0.0f}, 1.0f, color, 0.3f, c.blend});
        const Bitmap image = Render(frame, kWorldSize);
        const glm::ivec3 wallColor = PixelAt(bare, kWorldSize.x / 2, kWorldSize.y / 2);
        const glm::ivec3 centre = PixelAt(image, kWorldSize.x / 2, kWorldSize.y / 2);
        const glm::ivec3 expected{c.expected.x < 0 ? wallColor.x : c.expected.x,
                                  c.expected.y < 0 ? wallColor.y : c.expected.y,
                                  c.expected.z < 0 ? wallColor.z : c.expected.z};
        EXPECT_LE(Difference(centre, expected), 3)
            << centre.x << " " << centre.y << " " << centre.z;
        // The quad's corner lies outside its round shape: the wall shows there.
        const glm::ivec2 corner = Project(frame, {0.45f, 1.45f, 0.0f});
        EXPECT_LE(Difference(PixelAt(image, corner.x, corner.y), wallColor), 3);
    }
}

// A slanted edge is smoothed: where it crosses the rows, pixels blend the box
// and the sky rather than stair-stepping from one to the other.
TEST_F(GlWorldTest, ASlantedEdgeBlendsIntoTheSky) {
    RenderFrame frame = Looking();
    const glm::vec4 skyColor{0.1f, 0.1f, 0.8f, 1.0f};
    frame.sky.topColor = frame.sky.horizonColor = frame.sky.bottomColor = skyColor;
    const uint32_t box = renderer->AddMesh(MeshBuilder::Box({1.0f, 1.0f, 1.0f}));
    const glm::mat4 slanted = glm::rotate(glm::translate(glm::mat4{1.0f}, {0.0f, 1.0f, 0.0f}),
                                          glm::radians(20.0f), glm::vec3{0.0f, 0.0f, 1.0f});
    frame.meshes.push_back({box, slanted, {0.95f, 0.9f, 0.1f, 1.0f}});

    const Bitmap image = Render(frame, kWorldSize);
    const glm::ivec3 sky = PixelAt(image, 1, kWorldSize.y / 2);
    const glm::ivec3 face = PixelAt(image, kWorldSize.x / 2, kWorldSize.y / 2);
    ASSERT_GT(Difference(sky, face), 150) << "box and sky differ enough to see a blend";
    bool blended = false;
    for (int y = kWorldSize.y / 2 - 4; y <= kWorldSize.y / 2 + 4; ++y) {
        for (int x = 0; x < kWorldSize.x / 2; ++x) {
            const glm::ivec3 pixel = PixelAt(image, x, y);
            blended = blended || (Difference(pixel, sky) > 30 && Difference(pixel, face) > 30);
        }
    }
    EXPECT_TRUE(blended) << "the left edge of the box is drawn without smoothing";
}

TEST_F(GlWorldTest, TheFrameIsTheSizeBeginFrameAskedFor) {
    // A row of 71 pixels takes 213 bytes, which is not a multiple of 4, so row padding left in by
    // the read-back would show in the byte count: 71 * 33 * 3 = 7029. The renderer is reused, so
    // each size must also replace the one before it.
    for (const glm::ivec2 size :
         {glm::ivec2{1280, 720}, glm::ivec2{640, 360}, glm::ivec2{71, 33}}) {
        const Bitmap image = Render(Looking(), size);
        EXPECT_EQ(image.width, size.x);
        EXPECT_EQ(image.height, size.y);
        EXPECT_EQ(image.pixels.size(), static_cast<size_t>(size.x) * size.y * 3);
    }
    // A minimised window asks for nothing: the frame keeps one pixel rather than failing.
    const Bitmap none = Render(Looking(), {0, -5});
    EXPECT_EQ(none.width, 1);
    EXPECT_EQ(none.height, 1);
}

TEST_F(GlWorldTest, CountsFramesAsTheHeadlessBackendDoes) {
    Engine::Render::HeadlessRenderer headless;
    const auto capsule = MeshBuilder::Capsule(0.2f, 0.6f);
    const auto floor = MeshBuilder::Plane(10.0f, 10.0f, 4);
    ASSERT_EQ(renderer->AddMesh(capsule), headless.AddMesh(capsule));
    ASSERT_EQ(renderer->AddMesh(floor), headless.AddMesh(floor));
    Engine::LogCapture logs;
    EXPECT_EQ(renderer->AddMesh({}), 0u);
    EXPECT_TRUE(logs.Contains(Engine::LogChannel::Error, "empty mesh"));
    // An index past the vertices would have the GPU read outside the buffer.
    Engine::Render::Mesh broken = MeshBuilder::Box({1.0f, 1.0f, 1.0f});
    broken.indices.back() = static_cast<uint32_t>(broken.positions.size());
    Engine::Render::Mesh noNormals = MeshBuilder::Box({1.0f, 1.0f, 1.0f});
    noNormals.normals.clear();
    EXPECT_EQ(renderer->AddMesh(broken), 0u);
    EXPECT_EQ(renderer->AddMesh(noNormals), 0u);
    EXPECT_EQ(logs.Count(Engine::LogChannel::Error, "do not match its positions"), 2u);

    RenderFrame frame = Looking();
    frame.meshes = {{1, glm::mat4{1.0f}, glm::vec4{1.0f}},
                    {2, glm::mat4{1.0f}, glm::vec4{1.0f}},
                    {0, glm::mat4{1.0f}, glm::vec4{1.0f}},
                    {9, glm::mat4{1.0f}, glm::vec4{1.0f}}};
    frame.shadows.resize(2);
    frame.particles.resize(3);
    frame.ui.emplace_back(RenderFrame::UiRect{});
    frame.ui.emplace_back(RenderFrame::UiText{});
    for (Engine::Render::Renderer* r :
         std::initializer_list<Engine::Render::Renderer*>{renderer.get(), &headless}) {
        r->BeginFrame(kWorldSize);
        r->Submit(frame);
        r->Submit(frame);
        r->EndFrame();
    }
    EXPECT_EQ(renderer->LastFrame(), headless.LastFrame());
    EXPECT_EQ(renderer->LastFrame().drawCalls, 4u);
    EXPECT_EQ(renderer->LastFrame().skippedDraws, 4u);
    EXPECT_EQ(renderer->LastFrame().triangles,
              2 * (capsule.TriangleCount() + floor.TriangleCount()));
}

TEST_F(GlWorldTest, CallsOutOfOrderAreLoggedAndIgnored) {
    EXPECT_TRUE(renderer->ReadPixels().Empty()) << "no frame yet";
    Engine::LogCapture logs;
    renderer->Submit(Looking());
    renderer->EndFrame();
    renderer->BeginFrame(kWorldSize);
    renderer->BeginFrame(kWorldSize);
    renderer->EndFrame();
    EXPECT_EQ(logs.Count(Engine::LogChannel::Error, "Renderer:"), 3u);
    EXPECT_EQ(renderer->ReadPixels().width, kWorldSize.x) << "the frame that was begun still ends";
}

}  // namespace
