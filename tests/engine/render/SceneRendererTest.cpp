/*
 * Builds small scenes, has a SceneRenderer collect them into a RenderFrame, and checks the lists
 * in that frame: meshes, shadows, particles, world texts, screen draws, camera and sky. The
 * fixture pairs the collector with a headless renderer, whose counts of meshes, draw calls and
 * frames show what reached it. Tests mostly change a component, call Draw and read the frame
 * again, so one scene serves for several states. The camera test instead installs a collector into
 * the runtime and lets running frames drive it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/collect/SceneRenderer.h"
#include "engine/log/LogCapture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/FrameCamera.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/scene_settings/RenderSettings.h"
#include "engine/scene_settings/SkyMaterial.h"
#include "engine/text3d/TextMesh.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "support/VectorExpect.h"

namespace {

using Engine::BlobShadow;
using Engine::GameObject;
using Engine::ParticleSystem;
using Engine::ShapeRenderer;
using Engine::Render::HeadlessRenderer;
using Engine::Render::RenderFrame;
using Engine::Render::SceneRenderer;
using Engine::Ui::Image;
using UiTest::At;

// Against the 500 by 1000 reference resolution several tests set, both axes scale by 2, so one
// canvas unit is two pixels.
constexpr glm::ivec2 kScreen{1000, 2000};

using TestSupport::ExpectNear;

// The fourth component of 1 lets the matrix's translation take effect, as a point needs; a
// direction would use 0.
glm::vec3 Apply(const glm::mat4& world, const glm::vec3& point) {
    return glm::vec3(world * glm::vec4(point, 1.0f));
}

// The red channel names each screen draw in the order tests.
float RedOf(const RenderFrame::UiDraw& draw) {
    // The generic lambda is compiled for each kind of screen draw, so a new kind needs a color
    // member too.
    return std::visit([](const auto& item) { return item.color.r; }, draw);
}

class SceneRendererTest : public UiTest::UiFixture {
protected:
    // The result refers to the collector's own frame, not to a copy. Read what is needed from it
    // before drawing again.
    const RenderFrame& Draw() {
        collector.Draw(scene(), kScreen);
        return collector.LastFrame();
    }

    GameObject& MakeCamera(const glm::vec3& position, const glm::vec3& eulerDegrees) {
        GameObject& object = scene().CreateGameObject("MainCamera");
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalEulerAngles(eulerDegrees);
        auto& camera = object.AddComponent<Engine::Camera>();
        camera.SetFieldOfView(50.0f);
        // The camera test repeats these two clip distances in its expected camera, so change them
        // together.
        camera.SetNearClipPlane(0.1f);
        camera.SetFarClipPlane(200.0f);
        return object;
    }

    ShapeRenderer& MakePart(const std::string& name, Engine::Transform* parent,
                            ShapeRenderer::Shape shape, const glm::vec4& color) {
        GameObject& object = scene().CreateGameObject(name, parent);
        auto& part = object.AddComponent<ShapeRenderer>();
        part.SetShape(shape);
        part.SetColor(color);
        return part;
    }

    // Must stay declared before the collector, which is constructed with it. Members are destroyed
    // in reverse, so the collector also goes before the renderer it refers to.
    HeadlessRenderer renderer;
    SceneRenderer collector{renderer};
};

TEST_F(SceneRendererTest, PartsDrawAtTheirWorldPoseAndShareOneMeshPerShape) {
    MakeCamera({0, 1, -5}, {0, 0, 0});
    GameObject& body = scene().CreateGameObject("Body");
    body.GetTransform().SetPosition({1, 2, 3});
    body.GetTransform().SetLocalEulerAngles({0, 90, 0});
    body.GetTransform().SetLocalScale(glm::vec3(2.0f));
    ShapeRenderer& arm =
        MakePart("Arm", &body.GetTransform(), ShapeRenderer::Shape::Capsule, {1, 0, 0, 1});
    arm.GetTransform().SetLocalPosition({0, 1, 0});
    arm.SetRadius(0.1f);
    arm.SetLength(0.3f);
    // The centre is set on this arm only, yet both arms must share a mesh, so it has to go into
    // the draw's matrix and not into the geometry. With the body at height 2 and scale 2, the
    // arm's middle lands at 2 + 2 * (1 - 0.2) = 3.6, at world position (1, 3.6, 3).
    arm.SetCenter({0, -0.2f, 0});
    ShapeRenderer& otherArm =
        MakePart("OtherArm", &body.GetTransform(), ShapeRenderer::Shape::Capsule, {0, 1, 0, 1});
    otherArm.SetRadius(0.1f);
    otherArm.SetLength(0.3f);
    ShapeRenderer& head =
        MakePart("Head", &body.GetTransform(), ShapeRenderer::Shape::Sphere, {0, 0, 1, 1});
    head.SetCastsShadow(true);

    const RenderFrame& frame = Draw();
    ASSERT_EQ(frame.meshes.size(), 3u);
    ExpectNear(Apply(frame.meshes[0].world, {0, 0, 0}),
               arm.GetTransform().TransformPoint({0, -0.2f, 0}));
    // The object's rotation and scale carry over: the capsule's +Y is the world's.
    ExpectNear(glm::vec3(frame.meshes[0].world[1]), glm::vec3(0, 2, 0));
    ExpectNear(glm::vec3(frame.meshes[0].world[2]), glm::vec3(2, 0, 0));
    EXPECT_EQ(frame.meshes[0].color, glm::vec4(1, 0, 0, 1));
    // Equal radius and length make the two capsules one shape; the sphere is another, which gives
    // three draws from two meshes.
    EXPECT_EQ(frame.meshes[0].mesh, frame.meshes[1].mesh);
    EXPECT_NE(frame.meshes[0].mesh, frame.meshes[2].mesh);
    EXPECT_EQ(renderer.MeshCount(), 2u);
    EXPECT_FALSE(frame.meshes[0].castsShadow) << "parts cast no shadow unless they say so";
    EXPECT_TRUE(frame.meshes[2].castsShadow);

    // Moving a part moves its draw; the meshes stay those built before.
    head.GetTransform().SetLocalPosition({0, 0.5f, 0});
    const RenderFrame& moved = Draw();
    ExpectNear(Apply(moved.meshes[2].world, {0, 0, 0}), head.GetTransform().Position());
    EXPECT_EQ(renderer.MeshCount(), 2u);
    EXPECT_EQ(renderer.LastFrame().drawCalls, 3u);
    EXPECT_EQ(collector.CachedMeshes(), 2u);
}

TEST_F(SceneRendererTest, HiddenPartsAddNothingAndComeBackWhenShown) {
    MakeCamera({0, 1, -5}, {0, 0, 0});
    ShapeRenderer& kept = MakePart("Kept", nullptr, ShapeRenderer::Shape::Box, {1, 1, 1, 1});
    GameObject& holder = scene().CreateGameObject("Holder");
    ShapeRenderer& part =
        MakePart("Part", &holder.GetTransform(), ShapeRenderer::Shape::Sphere, {1, 0, 0, 1});
    struct Case {
        std::string name;
        // Each entry must undo its own hiding when passed false, because all of them work on the
        // same part in turn.
        std::function<void(bool hidden)> hide;
    };
    const std::vector<Case> cases{
        {"disabled part", [&](bool hidden) { part.SetEnabled(!hidden); }},
        {"inactive object", [&](bool hidden) { part.GetGameObject().SetActive(!hidden); }},
        {"inactive parent", [&](bool hidden) { holder.SetActive(!hidden); }},
        {"transparent colour",
         [&](bool hidden) {
             part.SetColor({1, 0, 0, hidden ? 0.0f : 1.0f});
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        test.hide(true);
        const RenderFrame& hidden = Draw();
        ASSERT_EQ(hidden.meshes.size(), 1u);
        // The colour tells which part is left: the white box and not the red sphere.
        EXPECT_EQ(hidden.meshes[0].color, kept.Color());
        test.hide(false);
        EXPECT_EQ(Draw().meshes.size(), 2u);
    }
}

TEST_F(SceneRendererTest, ARefusedShapeSaysSoOnceAndDrawsNothing) {
    MakeCamera({0, 1, -5}, {0, 0, 0});
    ShapeRenderer& part = MakePart("Bad", nullptr, ShapeRenderer::Shape::Sphere, {1, 1, 1, 1});
    part.SetRadius(-1.0f);
    // Drops whatever setting up the scene logged, so that the count below covers drawing alone.
    logs.Clear();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(Draw().meshes.empty());
    }
    // Three frames give one message, so a refused shape is remembered and not reported again while
    // its sizes stay the same.
    EXPECT_EQ(logs.Texts(Engine::LogChannel::Error).size(), 1u);
    EXPECT_EQ(renderer.MeshCount(), 0u);
    // Mended sizes are a new shape and draw.
    part.SetRadius(0.5f);
    EXPECT_EQ(Draw().meshes.size(), 1u);
}

TEST_F(SceneRendererTest, APartResizedEveryFrameStopsAddingMeshesAtTheBound) {
    MakeCamera({0, 1, -5}, {0, 0, 0});
    ShapeRenderer& growing =
        MakePart("Growing", nullptr, ShapeRenderer::Shape::Sphere, {1, 1, 1, 1});
    ShapeRenderer& steady = MakePart("Steady", nullptr, ShapeRenderer::Shape::Box, {1, 1, 1, 1});
    logs.Clear();
    // Each frame asks for a sphere of a new radius. The box holds one place, so MaxShapes - 1
    // spheres fit and the last 51 frames are refused, with a single message between them.
    for (size_t frame = 0; frame < SceneRenderer::MaxShapes + 50; ++frame) {
        growing.SetRadius(0.5f + 0.001f * static_cast<float>(frame));
        Draw();
    }
    EXPECT_EQ(renderer.MeshCount(), SceneRenderer::MaxShapes);
    EXPECT_EQ(logs.Texts(Engine::LogChannel::Error).size(), 1u);
    // What was cached before still draws; the new size does not.
    ASSERT_EQ(collector.LastFrame().meshes.size(), 1u);
    EXPECT_EQ(collector.LastFrame().meshes[0].color, steady.Color());
    // This is the radius of frame 0, 0.5 + 0.001 * 0, so its mesh is already cached and it draws
    // although the bound is reached.
    growing.SetRadius(0.5f);
    EXPECT_EQ(Draw().meshes.size(), 2u);
}

TEST_F(SceneRendererTest, AStretchedPartRunsFromItsObjectToItsTarget) {
    MakeCamera({0, 1, -5}, {0, 0, 0});
    GameObject& dial = scene().CreateGameObject("Dial");
    dial.GetTransform().SetPosition({0, 2, 0});
    // The scale applies to the tip's position as well: at 0 degrees the tip's local (0, 1, 0) is
    // (0, 2.5, 0) in the world, and the bar spans heights 2 to 2.5.
    dial.GetTransform().SetLocalScale(glm::vec3(0.5f));
    GameObject& tip = scene().CreateGameObject("Tip", &dial.GetTransform());
    ShapeRenderer& bar =
        MakePart("Bar", &dial.GetTransform(), ShapeRenderer::Shape::Box, {1, 1, 1, 1});
    bar.SetSize({0.1f, 1.0f, 0.02f});
    bar.SetStretchTo(&tip.GetTransform());
    for (float degrees : {0.0f, 30.0f, -55.0f}) {
        SCOPED_TRACE(degrees);
        const float r = glm::radians(degrees);
        // Walks the tip round a unit circle starting from straight up; 30 degrees gives about
        // (0.5, 0.87). The bar itself is never turned, so its direction has to come from the
        // target.
        tip.GetTransform().SetLocalPosition({std::sin(r), std::cos(r), 0});
        const RenderFrame& frame = Draw();
        ASSERT_EQ(frame.meshes.size(), 1u);
        const glm::mat4& world = frame.meshes[0].world;
        // The box is 1 long on Y, so its ends lie at -0.5 and 0.5 in the mesh's own space. They
        // must land on the object and on the target.
        ExpectNear(Apply(world, {0, -0.5f, 0}), dial.GetTransform().Position());
        ExpectNear(Apply(world, {0, 0.5f, 0}), tip.GetTransform().Position());
        // Its width follows the object's scale and it still faces the dial's +Z.
        EXPECT_NEAR(glm::length(Apply(world, {0.1f, 0, 0}) - Apply(world, {0, 0, 0})), 0.05f,
                    1e-5f);
        ExpectNear(glm::normalize(glm::vec3(world[2])), {0, 0, 1});
    }
    // On its own object, nothing to span: nothing shows.
    tip.GetTransform().SetLocalPosition({0, 0, 0});
    const glm::mat4& flat = Draw().meshes[0].world;
    // The draw stays in the list, but its matrix has no extent. The corner at half the bar's size
    // and the centre land on the same point.
    ExpectNear(Apply(flat, {0.05f, 0.5f, 0.01f}), Apply(flat, {0, 0, 0}));
}

TEST_F(SceneRendererTest, TheFrameLooksThroughTheLiveVirtualCamera) {
    GameObject& main = MakeCamera({0, 0, 0}, {0, 0, 0});
    // The blend lasts half a second, which the frame counts further down rely on.
    main.AddComponent<Engine::CameraBrain>().SetDefaultBlend(
        {Engine::CameraBlendStyle::Linear, 0.5f});
    GameObject& focus = scene().CreateGameObject("Focus");
    focus.GetTransform().SetPosition({0, 1, 0});
    auto makeVirtual = [&](const std::string& name, const glm::vec3& at) -> GameObject& {
        GameObject& object = scene().CreateGameObject(name);
        // Kept inactive while it is set up, so that it takes over the view only when the test
        // activates it.
        object.SetActive(false);
        object.GetTransform().SetPosition(at);
        auto& camera = object.AddComponent<Engine::VirtualCamera>();
        camera.SetLookAt(&focus.GetTransform());
        camera.SetFieldOfView(40.0f);
        return object;
    };
    GameObject& first = makeVirtual("First", {2, 2, 4});
    GameObject& second = makeVirtual("Second", {-2, 2, -3});
    // From here the runtime's frames draw through this collector, not the fixture's own. Both use
    // the same headless renderer, which is why its frame count can be checked at the end.
    SceneRenderer& installed = SceneRenderer::Install(*runtime, renderer);

    auto expectThrough = [&](const GameObject& virtualCamera) {
        const Engine::CameraPose pose =
            virtualCamera.GetComponent<Engine::VirtualCamera>()->State();
        // The pose comes from the virtual camera, while the clip distances are those of the main
        // camera. The last argument is the width of the screen over its height.
        const auto expected = Engine::Render::FrameCamera::From(pose, 0.1f, 200.0f, 0.5f);
        const RenderFrame& frame = installed.LastFrame();
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                EXPECT_NEAR(frame.camera.view[column][row], expected.view[column][row], 1e-4f);
                EXPECT_NEAR(frame.camera.projection[column][row], expected.projection[column][row],
                            1e-4f);
            }
        }
    };
    first.SetActive(true);
    RunFrames(1);
    expectThrough(first);
    first.SetActive(false);
    second.SetActive(true);
    // Thirty frames make half a second in this fixture, so 5 frames are about 0.08 seconds into
    // the 0.5 second blend.
    RunFrames(5);
    // Mid-blend the frame is neither camera.
    const glm::vec3 eye = glm::vec3(glm::inverse(installed.LastFrame().camera.view)[3]);
    EXPECT_GT(glm::distance(eye, glm::vec3(-2, 2, -3)), 0.5f);
    EXPECT_GT(glm::distance(eye, glm::vec3(2, 2, 4)), 0.5f);
    // Sixty frames are a full second, well past the end of the blend.
    RunFrames(60);
    expectThrough(second);
    EXPECT_EQ(renderer.FramesEnded(), 1u + 5u + 60u);
}

TEST_F(SceneRendererTest, WithoutACameraOnlySkyAndScreenDraw) {
    MakePart("Part", nullptr, ShapeRenderer::Shape::Box, {1, 1, 1, 1});
    scene().CreateGameObject("Shadow").AddComponent<BlobShadow>();
    GameObject& canvas = MakeCanvas("Canvas");
    MakeImage("Panel", canvas, At({0, 0}, {10, 10}));
    const RenderFrame& frame = Draw();
    // Meshes and shadows lie in the world and need a camera to be seen, so they are left out. The
    // canvas is laid out in pixels and does without one.
    EXPECT_TRUE(frame.meshes.empty());
    EXPECT_TRUE(frame.shadows.empty());
    EXPECT_EQ(frame.ui.size(), 1u);
}

TEST_F(SceneRendererTest, ShadowsLieOnTheGroundUnderWhatTheyFollow) {
    MakeCamera({0, 1, -5}, {0, 0, 0});
    GameObject& fighter = scene().CreateGameObject("Fighter");
    GameObject& pelvis = scene().CreateGameObject("Pelvis", &fighter.GetTransform());
    pelvis.GetTransform().SetLocalPosition({0.3f, 1.0f, -0.2f});
    fighter.GetTransform().SetPosition({1, 0, 2});
    auto& shadow = fighter.AddComponent<BlobShadow>();
    // The shadow takes its place from the pelvis and not from the object that carries it. The
    // pelvis is at (1.3, 1.0, 1.8), so x and z are kept and the height becomes 0.
    shadow.SetFollow(&pelvis.GetTransform());
    shadow.SetRadius(0.45f);
    shadow.SetStrength(3.0f);
    const RenderFrame& frame = Draw();
    ASSERT_EQ(frame.shadows.size(), 1u);
    ExpectNear(frame.shadows[0].position, {1.3f, 0.0f, 1.8f});
    EXPECT_EQ(frame.shadows[0].radius, 0.45f);
    // A strength of 3 reaches the frame limited to 1.
    EXPECT_EQ(frame.shadows[0].strength, 1.0f);
    shadow.SetEnabled(false);
    EXPECT_TRUE(Draw().shadows.empty());
}

TEST_F(SceneRendererTest, ParticlesLandWhereTheirSimulationSpacePutsThem) {
    MakeCamera({0, 1, -5}, {0, 0, 0});
    auto makeSystem = [&](const std::string& name, ParticleSystem::SimulationSpace space) {
        GameObject& object = scene().CreateGameObject(name);
        object.GetTransform().SetPosition({5, 1, 0});
        object.GetTransform().SetLocalEulerAngles({0, 90, 0});
        auto& system = object.AddComponent<ParticleSystem>();
        system.SetPlayOnAwake(false);
        system.SetLooping(false);
        system.SetRateOverTime(0.0f);
        // With no steady rate, the burst of four at time zero is the only source. The lifetime of
        // 10 seconds outlasts the run, so the counts and indices below are fixed.
        system.SetBursts({{0.0f, 4}});
        system.SetStartLifetime(10.0f);
        // At most 2 units a second for half a second, plus the 0.1 radius, keeps a particle within
        // 1.1 of its emitter. The distance limit of 2 below therefore separates the old place from
        // the new one, 10 units away.
        system.SetStartSpeed({1.0f, 2.0f});
        system.SetShape({Engine::ParticleShapeType::Sphere, 0.1f, 0.0f});
        system.SetSimulationSpace(space);
        system.SetRandomSeed(7);
        system.Play();
        // Returns a pointer because a lambda's deduced return type drops references, so returning
        // the component itself would mean a copy.
        return &system;
    };
    ParticleSystem* local = makeSystem("Local", ParticleSystem::SimulationSpace::Local);
    local->SetBlend(ParticleSystem::BlendMode::Additive);
    local->SetStartRotation(90.0f);
    local->SetRotationSpeed(180.0f);
    ParticleSystem* world = makeSystem("World", ParticleSystem::SimulationSpace::World);
    RunFrames(30);
    // Moving the emitter afterwards carries local particles along, not world ones.
    local->GetTransform().SetPosition({-5, 1, 0});
    world->GetTransform().SetPosition({-5, 1, 0});

    const RenderFrame& frame = Draw();
    ASSERT_EQ(frame.particles.size(), 8u);
    for (size_t i = 0; i < 4; ++i) {
        const Engine::Particle& particle = local->Particles()[i];
        const RenderFrame::ParticleQuad& quad = frame.particles[i];
        // A local particle's position is relative to the emitter, so the emitter's present
        // transform is applied when the frame is collected.
        ExpectNear(quad.position, local->GetTransform().TransformPoint(particle.position));
        EXPECT_LT(glm::distance(quad.position, glm::vec3(-5, 1, 0)), 2.0f);
        EXPECT_EQ(quad.blend, RenderFrame::Blend::Additive);
        EXPECT_EQ(quad.size, particle.size);
        // Half a second at 180 degrees a second from 90: a half turn on.
        EXPECT_NEAR(quad.rotation, glm::radians(90.0f + 180.0f * 0.5f), 1e-3f);
    }
    for (size_t i = 0; i < 4; ++i) {
        // Systems come in the order they were created, so the world system's four quads follow the
        // local system's four.
        const RenderFrame::ParticleQuad& quad = frame.particles[4 + i];
        // These positions are already in world space, and applying the moved transform would carry
        // them along with the emitter.
        ExpectNear(quad.position, world->Particles()[i].position);
        EXPECT_LT(glm::distance(quad.position, glm::vec3(5, 1, 0)), 2.0f);
        EXPECT_EQ(quad.blend, RenderFrame::Blend::Alpha);
        EXPECT_EQ(quad.rotation, 0.0f);
    }
    // Disabling the component removes its quads although its particles have not expired.
    world->SetEnabled(false);
    EXPECT_EQ(Draw().particles.size(), 4u);
}

TEST_F(SceneRendererTest, TextMeshesBecomeWorldTexts) {
    MakeCamera({0, 1, -5}, {0, 0, 0});
    GameObject& label = scene().CreateGameObject("Value");
    label.GetTransform().SetPosition({0, 3, 0});
    auto& text = label.AddComponent<Engine::TextMesh>();
    text.SetText("27");
    text.SetCharacterSize(0.2f);
    text.SetColor({0, 1, 0, 1});
    text.SetAnchor(Engine::TextAnchor::LowerLeft);
    text.SetAlignment(Engine::TextMesh::Alignment::Right);
    // A text mesh with no text set must add nothing, which leaves one world text in the frame.
    auto& empty = scene().CreateGameObject("Empty").AddComponent<Engine::TextMesh>();
    (void)empty;
    const RenderFrame& frame = Draw();
    ASSERT_EQ(frame.worldTexts.size(), 1u);
    const RenderFrame::WorldText& world = frame.worldTexts[0];
    EXPECT_EQ(world.text, "27");
    ExpectNear(Apply(world.world, {0, 0, 0}), {0, 3, 0});
    EXPECT_EQ(world.characterSize, 0.2f);
    EXPECT_EQ(world.anchor, Engine::TextAnchor::LowerLeft);
    EXPECT_EQ(world.alignment, RenderFrame::LineAlignment::Right);
    EXPECT_EQ(world.color, glm::vec4(0, 1, 0, 1));
    // Laid out here, in the text's own units: its lower left corner at the origin.
    ASSERT_EQ(world.glyphs.glyphs.size(), 2u);
    EXPECT_EQ(world.glyphs.glyphs[1].codePoint, U'7');
    EXPECT_EQ(world.glyphs.lineHeight, 0.2f);
    // The anchor decides which corner of the text's box sits at the origin. Right alignment does
    // not shift it, as there is only one line to align.
    EXPECT_NEAR(world.glyphs.box.min.x, 0.0f, 1e-6f);
    EXPECT_NEAR(world.glyphs.box.min.y, 0.0f, 1e-6f);
    EXPECT_NEAR(world.glyphs.box.size.y, 0.2f, 1e-6f);
}

// A best-fit label shrinks from its largest size until its lines fit, in
// canvas units: whole sizes, each two pixels on this screen.
TEST_F(SceneRendererTest, ABestFitLabelTakesTheLargestSizeThatFits) {
    GameObject& canvas = MakeCanvas("Hud");
    canvas.GetComponent<Engine::Ui::Canvas>()->SetReferenceResolution({500, 1000});
    // The rectangle of 150 by 40 units is 300 by 80 pixels on this screen.
    auto& label =
        MakeElement("Coins", canvas, At({0, 0}, {150, 40})).AddComponent<Engine::Ui::Text>();
    label.SetText("2147483647");
    label.SetFontSize(64);
    label.SetBestFit(true);
    label.SetMinSize(10);
    label.SetMaxSize(64);
    // The lambda returns a copy, so the first result stays valid while later calls draw new
    // frames.
    const auto drawn = [&] { return std::get<RenderFrame::UiText>(Draw().ui.at(0)); };
    const RenderFrame::UiText shrunk = drawn();
    // Ten digits are too wide at 40 units, so here it is the width that limits the size and the
    // result must fall below what the height alone would allow.
    EXPECT_LT(shrunk.pixelHeight, 2.0f * 40.0f);
    EXPECT_GE(shrunk.pixelHeight, 2.0f * 10.0f);
    // Half the pixel height is the size in canvas units, which must be a whole number.
    EXPECT_FLOAT_EQ(shrunk.pixelHeight / 2.0f, std::round(shrunk.pixelHeight / 2.0f));
    EXPECT_EQ(shrunk.glyphs.lineHeight, shrunk.pixelHeight);
    EXPECT_LE(shrunk.glyphs.box.Max().x, shrunk.rect.Max().x + 0.01f);
    // A short text keeps the largest size the rectangle's height allows.
    label.SetText("7");
    // The largest size of 64 units would be 128 pixels, but the rectangle is 40 units high, so 80
    // pixels is the limit.
    EXPECT_EQ(drawn().pixelHeight, 2.0f * 40.0f);
    // Sizes from a file are read at least 1, the largest never below the smallest.
    label.SetMinSize(-5);
    label.SetMaxSize(-9);
    // Both sizes are read as 1, and one unit is two pixels.
    EXPECT_EQ(drawn().pixelHeight, 2.0f);
    label.SetMinSize(30);
    label.SetMaxSize(20);
    // The largest size of 20 is raised to the smallest, 30, which gives 60 pixels.
    EXPECT_EQ(drawn().pixelHeight, 2.0f * 30.0f);
}

TEST_F(SceneRendererTest, ScreenDrawsFollowCanvasOrderThenHierarchy) {
    // Gives each image its own red value, by which the order of the draws is read back.
    auto image = [&](const std::string& name, GameObject& parent, float red) -> Image& {
        Image& made = MakeImage(name, parent, At({0, 0}, {50, 50}));
        made.SetColor({red, 0, 0, 1});
        return made;
    };
    GameObject& front = MakeCanvas("Front", 5);
    GameObject& back = MakeCanvas("Back", -1);
    // Has the same sorting order as Front, so the tie is settled by creation: Front draws first.
    GameObject& sameOrderLater = MakeCanvas("SameOrderLater", 5);
    Image& panel = image("Panel", front, 0.1f);
    Image& first = image("First", panel.GetGameObject(), 0.2f);
    // The text sits on the same object as an image, and must draw after that image but before the
    // object's children.
    auto& label = first.GetGameObject().AddComponent<Engine::Ui::Text>();
    label.SetText("GO");
    label.SetColor({0.3f, 0, 0, 1});
    image("FirstChild", first.GetGameObject(), 0.4f);
    image("Second", panel.GetGameObject(), 0.5f);
    GameObject& nested = MakeElement("Nested", front, At({0, 0}, {100, 100}));
    // A nested canvas with its own order is sorted among the other canvases. Its image therefore
    // comes last, although its parent has order 5.
    nested.AddComponent<Engine::Ui::Canvas>().SetSortingOrder(10);
    image("InNested", nested, 0.9f);
    // Created after the nested canvas but placed under the panel, so it must still draw with the
    // panel's other children.
    image("Third", panel.GetGameObject(), 0.6f);
    image("BackImage", back, 0.05f);
    image("Later", sameOrderLater, 0.7f);
    // None of these adds anything.
    GameObject& hiddenPanel = MakeElement("HiddenPanel", front, At({0, 0}, {100, 100}));
    image("UnderHidden", hiddenPanel, 0.99f);
    hiddenPanel.SetActive(false);
    image("Disabled", panel.GetGameObject(), 0.98f).SetEnabled(false);
    // Full transparency is enough to leave the image out, even though it is enabled.
    image("Clear", panel.GetGameObject(), 0.97f).SetColor({0.97f, 0, 0, 0});
    auto& emptyLabel =
        MakeElement("EmptyLabel", front, At({0, 0}, {10, 10})).AddComponent<Engine::Ui::Text>();
    emptyLabel.SetColor({0.96f, 0, 0, 1});
    Image& squashed = image("Squashed", front, 0.95f);
    // A rectangle without width covers no pixels and is left out too.
    squashed.GetGameObject().GetRectTransform()->SetSizeDelta({0, 20});

    const RenderFrame& frame = Draw();
    std::vector<float> order;
    for (const auto& draw : frame.ui) {
        order.push_back(RedOf(draw));
    }
    // Back at order -1 comes first, then Front from parent to child, then the later canvas of
    // order 5, then the nested one at 10. The values 0.95 and above belong to what must not draw.
    const std::vector<float> expected{0.05f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.9f};
    ASSERT_EQ(order.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(order[i], expected[i]) << "draw " << i;
    }
    EXPECT_TRUE(std::holds_alternative<RenderFrame::UiText>(frame.ui[3]));
    // A disabled image still lets its children draw.
    panel.SetEnabled(false);
    // Exactly one draw goes, the panel's own, so its first child moves up to index 1.
    EXPECT_EQ(Draw().ui.size(), expected.size() - 1);
    EXPECT_FLOAT_EQ(RedOf(collector.LastFrame().ui[1]), 0.2f);
}

TEST_F(SceneRendererTest, ScreenDrawsCarryFillCornersBordersAndScale) {
    GameObject& canvas = MakeCanvas("Hud");
    // Half the screen's size: two pixels to a unit.
    canvas.GetComponent<Engine::Ui::Canvas>()->SetReferenceResolution({500, 1000});
    Image& bar = MakeImage("HealthFill", canvas, At({10, 20}, {100, 30}));
    bar.SetColor({0.2f, 0.8f, 0.3f, 1.0f});
    // The tint multiplies the fill and the border: (0.2, 0.8, 0.3) becomes (0.1, 0.4, 0.15) and
    // the white border becomes grey. Halving is exact in floating point, so the checks can compare
    // for equality.
    bar.SetTint({0.5f, 0.5f, 0.5f, 1.0f});
    bar.SetType(Image::Type::Filled);
    bar.SetFillMethod(Image::FillMethod::Horizontal);
    bar.SetFillOrigin(1);
    bar.SetFillAmount(0.25f);
    // Lengths are scaled by two pixels to a unit, so radii 4 and 8 become 8 and 16, and the border
    // of 3 becomes 6. The fill amount is a fraction and stays as it is.
    bar.SetCornerRadii({4, 4, 8, 8});
    bar.SetBorderWidth(3.0f);
    bar.SetBorderColor({1, 1, 1, 1});
    bar.SetSprite("Sprites/UI/BarFrame.png");
    auto& label =
        MakeElement("Amount", canvas, At({0, 0}, {200, 40})).AddComponent<Engine::Ui::Text>();
    label.SetText("LEVEL 3");
    label.SetFontSize(30);
    label.SetAlignment(Engine::TextAnchor::UpperRight);

    const RenderFrame& frame = Draw();
    ASSERT_EQ(frame.ui.size(), 2u);
    const auto& rect = std::get<RenderFrame::UiRect>(frame.ui[0]);
    EXPECT_EQ(rect.rect.min, glm::vec2(20, 40));
    EXPECT_EQ(rect.rect.size, glm::vec2(200, 60));
    EXPECT_EQ(rect.color, glm::vec4(0.1f, 0.4f, 0.15f, 1.0f));
    EXPECT_EQ(rect.fill, RenderFrame::FillMethod::Horizontal);
    EXPECT_EQ(rect.fillOrigin, 1);
    EXPECT_EQ(rect.fillAmount, 0.25f);
    EXPECT_EQ(rect.cornerRadii, glm::vec4(8, 8, 16, 16));
    EXPECT_EQ(rect.borderWidth, 6.0f);
    EXPECT_EQ(rect.borderColor, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(rect.sprite.Path(), "Sprites/UI/BarFrame.png");
    const auto& text = std::get<RenderFrame::UiText>(frame.ui[1]);
    EXPECT_EQ(text.text, "LEVEL 3");
    EXPECT_EQ(text.pixelHeight, 60.0f);
    EXPECT_EQ(text.anchor, Engine::TextAnchor::UpperRight);
    EXPECT_EQ(text.rect.size, glm::vec2(400, 80));
    // Laid out in pixels before any renderer: the space draws nothing, and the
    // line keeps to the rectangle's upper right corner.
    ASSERT_EQ(text.glyphs.glyphs.size(), 6u);
    EXPECT_EQ(text.glyphs.lineHeight, 60.0f);
    EXPECT_NEAR(text.glyphs.box.Max().x, text.rect.Max().x, 1e-3f);
    // The upper edge is the maximum y, so screen coordinates grow upward here.
    EXPECT_NEAR(text.glyphs.box.Max().y, text.rect.Max().y, 1e-3f);
    EXPECT_NEAR(text.glyphs.box.size.y, 60.0f, 1e-3f);
    EXPECT_GT(text.glyphs.box.min.x, text.rect.min.x);

    // An empty bar shows nothing; a simple image ignores its fill amount.
    bar.SetFillAmount(0.0f);
    // What remains is the label.
    EXPECT_EQ(Draw().ui.size(), 1u);
    // The fill amount is still zero here, so the image shows only because its type no longer uses
    // it.
    bar.SetType(Image::Type::Simple);
    ASSERT_EQ(Draw().ui.size(), 2u);
    EXPECT_EQ(std::get<RenderFrame::UiRect>(collector.LastFrame().ui[0]).fill,
              RenderFrame::FillMethod::None);
}

TEST_F(SceneRendererTest, TheScreenIsLaidOutAtTheSizeTheFrameIsCollectedFor) {
    GameObject& canvas = MakeCanvas("Hud");
    canvas.GetComponent<Engine::Ui::Canvas>()->SetReferenceResolution({500, 1000});
    MakeImage("Bar", canvas, At({10, 20}, {100, 30}));
    // Whatever the platform's screen is, the frame's own size lays the screen out.
    for (const glm::ivec2 size : {glm::ivec2(500, 1000), glm::ivec2(1500, 3000)}) {
        RenderFrame frame;
        // Fills a frame owned by the test for a size given directly, so one scene can be laid out
        // at two sizes without a change to the screen.
        collector.Collect(scene(), size, frame);
        ASSERT_EQ(frame.ui.size(), 1u);
        // Gives 1 and 3 pixels to a unit, so the corner at (10, 20) lands on (10, 20) and then on
        // (30, 60).
        const float pixelsPerUnit = static_cast<float>(size.x) / 500.0f;
        EXPECT_EQ(std::get<RenderFrame::UiRect>(frame.ui[0]).rect.min,
                  pixelsPerUnit * glm::vec2(10, 20));
    }
}

TEST_F(SceneRendererTest, TheSkyComesFromTheInstalledMaterial) {
    // A sky as constructed, which is what the frame must carry as long as no material is
    // installed.
    const RenderFrame::Sky defaults;
    EXPECT_EQ(Draw().sky.topColor, defaults.topColor);
    EXPECT_EQ(collector.LastFrame().sky.ambientSkyColor, defaults.ambientSkyColor);
    EXPECT_EQ(collector.LastFrame().sky.ambientGroundColor, defaults.ambientGroundColor);

    auto sky = std::make_shared<Engine::SkyMaterial>();
    // All the colours differ, so a mix-up between top, horizon and bottom would show.
    sky->SetTopColor({0.1f, 0.2f, 0.3f, 1.0f});
    sky->SetHorizonColor({0.4f, 0.5f, 0.6f, 1.0f});
    sky->SetBottomColor({0.7f, 0.8f, 0.9f, 1.0f});
    sky->SetSunDirection({0.0f, -2.0f, 0.0f});
    sky->SetFogColor({0.3f, 0.3f, 0.3f, 1.0f});
    sky->SetFogDensity(0.02f);
    // The material is set through a static call and not on the scene, so the defaults have to be
    // checked before this point.
    Engine::RenderSettings::SetSkybox(sky);
    // The ambient colour is a render setting of its own and does not come from the material.
    Engine::RenderSettings::SetAmbientSkyColor({0.9f, 0.9f, 1.0f, 1.0f});
    const RenderFrame::Sky& drawn = Draw().sky;
    EXPECT_EQ(drawn.topColor, sky->TopColor());
    EXPECT_EQ(drawn.horizonColor, sky->HorizonColor());
    EXPECT_EQ(drawn.bottomColor, sky->BottomColor());
    // The direction was given with length 2 and must reach the frame at unit length.
    ExpectNear(drawn.sunDirection, {0, -1, 0});
    EXPECT_EQ(drawn.fogColor, sky->FogColor());
    EXPECT_EQ(drawn.fogDensity, 0.02f);
    EXPECT_EQ(drawn.ambientSkyColor, glm::vec4(0.9f, 0.9f, 1.0f, 1.0f));
}

}  // namespace
