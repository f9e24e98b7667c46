/*
 * Checks how a scene picks its live virtual camera and how a brain on the main camera takes that
 * camera's pose and lens, by a blend or a cut. The fixture's helpers build the cameras in the
 * shared scene; a test then changes activity, priority or targets, runs frames and reads the main
 * transform. Picking the live camera and reading a virtual camera's state work at once, while the
 * brain acts only when a frame runs. Sixty frames make up one second of blend, and the frame that
 * first sees a switch adds no progress, hence counts such as 1 + 24.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/MathUtil.h"
#include "engine/runtime/Runtime.h"
#include "support/EngineFixture.h"
#include "support/VectorExpect.h"

namespace {

using Engine::Camera;
using Engine::CameraBlend;
using Engine::CameraBlendStyle;
using Engine::CameraBrain;
using Engine::GameObject;
using Engine::Resolution;
using Engine::VirtualCamera;

class CameraTest : public TestSupport::EngineFixture {
protected:
    // The priority is set after the component is added, so the camera has already joined the
    // choice of the live one when its priority changes. Yaw is in degrees about the vertical axis.
    // The scene owns the object, so the returned reference is good only until that object is
    // destroyed.
    VirtualCamera& MakeVirtual(const std::string& name, int priority, glm::vec3 position = {},
                               float yaw = 0.0f) {
        GameObject& object = scene().CreateGameObject(name);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetRotation(Engine::MathUtil::AngleAxis(yaw, {0, 1, 0}));
        auto& camera = object.AddComponent<VirtualCamera>();
        camera.SetPriority(priority);
        return camera;
    }

    // Camera and brain sit on one object, so a test reads the blended position from the brain's
    // own transform and the blended lens from the Camera beside it.
    CameraBrain& MakeMain(CameraBlend blend) {
        GameObject& object = scene().CreateGameObject("Main Camera");
        object.AddComponent<Camera>();
        auto& brain = object.AddComponent<CameraBrain>();
        brain.SetDefaultBlend(blend);
        return brain;
    }

    // Both calls must fall between the same two frames. For a moment neither camera is active, but
    // the brain does not see that gap; a frame run inside it would leave the brain without a live
    // camera, and the next one would then be taken at once instead of blended to.
    static void Switch(VirtualCamera& from, VirtualCamera& to) {
        from.GetGameObject().SetActive(false);
        to.GetGameObject().SetActive(true);
    }
};

using TestSupport::ExpectNear;

TEST_F(CameraTest, TheLiveCameraHasTheHighestPriorityAndTheLatestEnabledWinsATie) {
    EXPECT_EQ(VirtualCamera::Live(), nullptr);
    auto& player = MakeVirtual("Player", 10);
    auto& opponent = MakeVirtual("Opponent", 10);
    auto& overview = MakeVirtual("Overview", 5);
    EXPECT_EQ(VirtualCamera::Live(), &opponent);  // enabled after the player's

    // The opponent goes off, which leaves the player as the only active camera of priority 10; the
    // overview's 5 loses to it. No frame is needed between a change and the next reading.
    Switch(opponent, player);
    EXPECT_EQ(VirtualCamera::Live(), &player);
    opponent.GetGameObject().SetActive(true);
    EXPECT_EQ(VirtualCamera::Live(), &opponent);
    // Toggling the component alone also counts as a fresh enabling, so the player moves ahead of
    // the opponent although its object stayed active throughout.
    player.SetEnabled(false);
    player.SetEnabled(true);
    EXPECT_EQ(VirtualCamera::Live(), &player);

    // A higher priority beats the order of enabling: 20 wins over both tens although this camera
    // was enabled before the latest changes to them.
    overview.SetPriority(20);
    EXPECT_EQ(VirtualCamera::Live(), &overview);
    // A camera under an inactive parent is not live.
    GameObject& rig = scene().CreateGameObject("Rig");
    overview.GetTransform().SetParent(&rig.GetTransform());
    rig.SetActive(false);
    EXPECT_EQ(VirtualCamera::Live(), &player);

    // Destruction waits for the end of a frame, so one step has to run before the live camera is
    // read again.
    scene().Destroy(player.GetGameObject());
    runtime->Step();
    EXPECT_EQ(VirtualCamera::Live(), &opponent);
}

TEST_F(CameraTest, TheBrainTakesTheFirstLiveCameraAtOnceAndBlendsToTheNext) {
    auto& brain = MakeMain({CameraBlendStyle::EaseInOut, 1.0f});
    auto& a = MakeVirtual("A", 10, {0, 0, 0}, 0.0f);
    auto& b = MakeVirtual("B", 10, {10, 0, 0}, 90.0f);
    b.SetFieldOfView(40.0f);
    b.GetGameObject().SetActive(false);
    Engine::Transform& main = brain.GetTransform();
    auto* camera = brain.GetGameObject().GetComponent<Camera>();

    // A blend of one second is set, yet the first camera is taken whole in a single frame, as
    // there is no earlier live camera to blend from.
    RunFrames(1);
    EXPECT_EQ(brain.ActiveVirtualCamera(), &a);
    EXPECT_FALSE(brain.IsBlending());
    ExpectNear(main.Position(), {0, 0, 0});

    Switch(a, b);
    RunFrames(1);  // the switch is seen: the blend starts where the camera is
    EXPECT_EQ(brain.ActiveVirtualCamera(), &b);
    EXPECT_TRUE(brain.IsBlending());
    ExpectNear(main.Position(), {0, 0, 0});

    RunFrames(15);  // a quarter of the way in time: eased in, a smaller share of the way
    // Ease-in-out follows t * t * (3 - 2t). At 15 of 60 frames t is 0.25, which gives 0.0625 * 2.5
    // = 0.15625, and that share of the 10 units between A and B is 1.5625.
    EXPECT_NEAR(brain.BlendWeight(), 0.15625f, 1e-4f);
    ExpectNear(main.Position(), {1.5625f, 0, 0});

    RunFrames(15);  // half way
    ExpectNear(main.Position(), {5, 0, 0});
    EXPECT_NEAR(camera->Yaw(), 45.0f, 1e-2f);
    // At t = 0.5 the eased weight is 0.5 as well. A lens of 50 is midway between B's 40 and 60, so
    // this line also relies on a default field of view of 60 for A, whose lens the test leaves
    // alone.
    EXPECT_NEAR(camera->FieldOfView(), 50.0f, 1e-3f);

    // These 30 frames bring the total to 60, the full second. The weight then rests at exactly 1,
    // which is why it is compared without a tolerance.
    RunFrames(30);
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_EQ(brain.BlendWeight(), 1.0f);
    ExpectNear(main.Position(), {10, 0, 0});
    EXPECT_NEAR(camera->Yaw(), 90.0f, 1e-2f);
    EXPECT_NEAR(camera->FieldOfView(), 40.0f, 1e-4f);

    // The live camera moves: the camera follows it at once.
    b.GetTransform().SetPosition({10, 2, 0});
    // With no blend running, one frame is enough to bring the main camera to the live camera's new
    // position.
    RunFrames(1);
    ExpectNear(main.Position(), {10, 2, 0});
}

// Two cameras on either end of what they both look at: the blend swings round
// it at their distance, facing it all the way, instead of passing through it.
TEST_F(CameraTest, ABlendBetweenCamerasThatLookAtOneTargetSwingsRoundIt) {
    auto& brain = MakeMain({CameraBlendStyle::EaseInOut, 1.0f});
    GameObject& target = scene().CreateGameObject("Target");
    target.GetTransform().SetPosition({0, 1, 0});
    auto& a = MakeVirtual("A", 10, {1, 2, 6});
    auto& b = MakeVirtual("B", 10, {1, 2, -6});
    for (VirtualCamera* camera : {&a, &b}) {
        camera->SetLookAt(&target.GetTransform());
    }
    b.GetGameObject().SetActive(false);
    RunFrames(1);
    Switch(a, b);
    // Both cameras stand the same distance from the target, the square root of 1 + 1 + 36, about
    // 6.16. A straight line between them would pass the target at only about 1.41, halfway along.
    const float distance = glm::length(glm::vec3{1, 1, 6});
    Engine::Transform& main = brain.GetTransform();
    // One frame sees the switch and sixty carry the blend to its end, so the last pass already
    // checks the final pose.
    for (int frame = 0; frame < 61; ++frame) {
        RunFrames(1);
        SCOPED_TRACE(frame);
        const glm::vec3 offset = main.Position() - target.GetTransform().Position();
        EXPECT_NEAR(glm::length(offset), distance, 1e-3f) << "round the target, never nearer";
        // Local +Z is the way the camera faces, and the negated offset points from the camera to
        // the target. A dot product above 0.9999 keeps the two within about 0.8 degrees.
        EXPECT_GT(glm::dot(main.Rotation() * glm::vec3(0, 0, 1), -glm::normalize(offset)),
                  0.9999f)
            << "facing it";
    }
    EXPECT_FALSE(brain.IsBlending());
    ExpectNear(main.Position(), {1, 2, -6});
}

TEST_F(CameraTest, ASwitchMidBlendStartsFromWhereTheCameraIsThen) {
    auto& brain = MakeMain({CameraBlendStyle::Linear, 1.0f});
    auto& a = MakeVirtual("A", 10, {0, 0, 0});
    auto& b = MakeVirtual("B", 10, {10, 0, 0});
    b.GetGameObject().SetActive(false);
    RunFrames(1);
    Switch(a, b);
    RunFrames(1 + 24);  // 0.4 of the way to B
    ExpectNear(brain.GetTransform().Position(), {4, 0, 0});

    // The pair turns back at 4 units. The next frame keeps the camera there rather than jumping to
    // B's pose, and the way back takes a whole second again although only 4 units are left: after
    // 30 frames it stands at 2.
    Switch(b, a);
    RunFrames(1);
    EXPECT_EQ(brain.ActiveVirtualCamera(), &a);
    ExpectNear(brain.GetTransform().Position(), {4, 0, 0});
    RunFrames(30);  // half of a new, full-length blend from there
    ExpectNear(brain.GetTransform().Position(), {2, 0, 0});
    RunFrames(30);
    ExpectNear(brain.GetTransform().Position(), {0, 0, 0});
    EXPECT_FALSE(brain.IsBlending());
}

TEST_F(CameraTest, ACutOrNoLiveCameraMovesNothingGradually) {
    // The two seconds given here have no effect, because a cut reaches the new pose in the frame
    // that sees the switch.
    auto& brain = MakeMain({CameraBlendStyle::Cut, 2.0f});
    auto& a = MakeVirtual("A", 10, {0, 0, 0});
    auto& b = MakeVirtual("B", 10, {10, 0, 0});
    b.GetGameObject().SetActive(false);
    RunFrames(1);
    Switch(a, b);
    RunFrames(1);
    EXPECT_FALSE(brain.IsBlending());
    ExpectNear(brain.GetTransform().Position(), {10, 0, 0});

    // With no live camera the camera stays where it was; the next one is taken at once.
    b.GetGameObject().SetActive(false);
    // The style changes to a blend so that the jump to A below can only come from there having
    // been no live camera, not from the cut style.
    brain.SetDefaultBlend({CameraBlendStyle::EaseInOut, 1.0f});
    RunFrames(3);
    EXPECT_EQ(brain.ActiveVirtualCamera(), nullptr);
    ExpectNear(brain.GetTransform().Position(), {10, 0, 0});
    a.GetGameObject().SetActive(true);
    RunFrames(1);
    ExpectNear(brain.GetTransform().Position(), {0, 0, 0});
}

TEST_F(CameraTest, ALiveCameraDestroyedMidBlendHandsOverFromTheCurrentPose) {
    auto& brain = MakeMain({CameraBlendStyle::Linear, 1.0f});
    auto& a = MakeVirtual("A", 10, {0, 0, 0});
    auto& b = MakeVirtual("B", 20, {10, 0, 0});
    b.GetGameObject().SetActive(false);
    RunFrames(1);
    // B's priority of 20 beats A's 10, so activating B is enough and A stays active behind it,
    // ready to take over when B is destroyed.
    b.GetGameObject().SetActive(true);
    RunFrames(1 + 30);
    ExpectNear(brain.GetTransform().Position(), {5, 0, 0});
    scene().Destroy(b.GetGameObject());
    RunFrames(2);  // B goes at the end of the first frame; the second hands over
    EXPECT_EQ(brain.ActiveVirtualCamera(), &a);
    EXPECT_TRUE(brain.IsBlending());
    // B is still live during the frame in which it is destroyed, so the blend moves on from 30 to
    // 31 of 60 steps, about 5.17 units. The new blend to A starts from there, not from the 5 read
    // before the destruction.
    const float from = 10.0f * 31.0f / 60.0f;
    ExpectNear(brain.GetTransform().Position(), {from, 0, 0});
    RunFrames(30);
    ExpectNear(brain.GetTransform().Position(), {from / 2.0f, 0, 0});
}

TEST_F(CameraTest, AVirtualCameraFollowsAndLooksAtItsTargets) {
    auto& camera = MakeVirtual("Follow", 10, {0, 0, 0});
    GameObject& fighter = scene().CreateGameObject("Fighter");
    fighter.GetTransform().SetPosition({3, 0, 4});
    camera.SetFollow(&fighter.GetTransform());
    camera.SetFollowOffset({0, 2, -5});
    camera.SetLookAt(&fighter.GetTransform());
    // The state is worked out on request, with no frame run. The position is the followed target
    // plus the offset, (3, 0, 4) + (0, 2, -5) = (3, 2, -1), and the view direction from there to
    // the fighter is (0, -2, 5). The camera's own transform, still at the origin, plays no part.
    auto pose = camera.State();
    ExpectNear(pose.position, {3, 2, -1});
    ExpectNear(pose.rotation * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(0, -2, 5)));

    scene().Destroy(fighter);
    runtime->Step();
    camera.GetTransform().SetPosition({1, 1, 1});
    ExpectNear(camera.State().position, {1, 1, 1});  // a target gone: its own pose again
}

// Sideways screens get the narrower lens, upright and square ones the upright
// one, and a camera without a sideways lens keeps its own everywhere.
TEST_F(CameraTest, TheLensFollowsTheScreensShape) {
    struct Case {
        Resolution screen;
        float sideways;
        float expected;
    };
    // The lens slides from the upright 50 to the sideways 36 as width over height goes from 1 to
    // 16/9, and stays at the nearer end outside that range. For 1400 x 1000 the ratio is 1.4, so
    // the share is 0.4 / (7/9), about 0.514, and the lens is 50 - 14 * 0.514 = 42.8. A sideways
    // lens of 0 means none is set, and a screen of no size falls back to the upright lens.
    const std::vector<Case> cases = {
        {{1080, 1920, true}, 36.0f, 50.0f}, {{800, 800, true}, 36.0f, 50.0f},
        {{1920, 1080, true}, 36.0f, 36.0f}, {{2560, 1080, true}, 36.0f, 36.0f},
        {{1400, 1000, true}, 36.0f, 50.0f - 14.0f * (0.4f / (7.0f / 9.0f))},
        {{1920, 1080, true}, 0.0f, 50.0f},  {{0, 0, false}, 36.0f, 50.0f},
    };
    auto& camera = MakeVirtual("Lens", 10);
    camera.SetFieldOfView(50.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width << "x" << c.screen.height);
        platform->SetScreen(c.screen, 400.0f);
        camera.SetSidewaysFieldOfView(c.sideways);
        EXPECT_NEAR(camera.State().fieldOfView, c.expected, 1e-3f);
    }
}

TEST_F(CameraTest, YawIsTheHeadingAboutTheVerticalAxis) {
    struct Case {
        glm::vec3 euler;
        float yaw;
    };
    // Headings run from 0 up to 360, so -90 reads as 270. The last case looks straight along the
    // vertical, where the view direction has no horizontal part, and the heading must still come
    // out as 60.
    const Case cases[] = {{{0, 0, 0}, 0.0f},      {{0, 90, 0}, 90.0f},    {{0, -90, 0}, 270.0f},
                          {{30, 135, 0}, 135.0f}, {{0, 180, 10}, 180.0f}, {{90, 60, 0}, 60.0f}};
    GameObject& object = scene().CreateGameObject("Main Camera");
    auto& camera = object.AddComponent<Camera>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
        // The rightmost turn applies first: roll, then pitch, then yaw. With yaw outermost,
        // neither of the other two changes the expected heading.
        object.GetTransform().SetRotation(Engine::MathUtil::AngleAxis(c.euler.y, {0, 1, 0}) *
                                          Engine::MathUtil::AngleAxis(c.euler.x, {1, 0, 0}) *
                                          Engine::MathUtil::AngleAxis(c.euler.z, {0, 0, 1}));
        EXPECT_NEAR(camera.Yaw(), c.yaw, 1e-2f);
    }
}

TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledOne) {
    EXPECT_EQ(Camera::Main(), nullptr);
    auto& first = scene().CreateGameObject("Main Camera").AddComponent<Camera>();
    auto& second = scene().CreateGameObject("Other").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &first);
    first.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &second);
}

TEST_F(CameraTest, EachSceneHasItsOwnMainCamera) {
    auto& first = scene().CreateGameObject("Main Camera").AddComponent<Camera>();
    {
        // Creating a second runtime makes it the one that Camera::Main() reads without an
        // argument; passing a scene still reaches the first. The inner block matters, since the
        // fixture's runtime becomes current again only once this one is destroyed.
        Engine::Runtime other(std::make_unique<Engine::FakeClock>());
        EXPECT_EQ(Camera::Main(), nullptr);
        auto& second = other.GetScene().CreateGameObject("Other").AddComponent<Camera>();
        EXPECT_EQ(Camera::Main(), &second);
        EXPECT_EQ(Camera::Main(scene()), &first);
    }
    EXPECT_EQ(Camera::Main(), &first);
}

}  // namespace
