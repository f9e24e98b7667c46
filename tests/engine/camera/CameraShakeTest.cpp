#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Assets.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraShake.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "support/VectorExpect.h"

namespace {

using Engine::CameraShake;

// A main camera with a brain (linear blends of 1 s) and a shake, and two
// virtual cameras looking down +Z: A at the origin (live) and B at x 10.
class CameraShakeTest : public TestSupport::EngineFixture {
protected:
    struct Settings {
        float decay = 0.5f;
        unsigned seed = 1;
    };

    void Load(Settings settings) {
        Engine::Assets::SetRoot(assets.Path());
        std::ofstream(assets.Path() / "Shake.json") << fmt::format(
            R"({{"roots": [
  {{"name": "Main Camera", "components": [
    {{"type": "Camera"}},
    {{"type": "CameraBrain", "fields": {{"_defaultBlend": {{"style": "Linear", "time": 1}}}}}},
    {{"type": "CameraShake", "fields": {{"_maxAngle": 10, "_maxShift": 0.08, "_decay": {},
      "_frequency": 15, "_seed": {}, "_punchDistance": 0.03, "_punchTime": 0.15}}}}]}},
  {{"name": "A", "components": [{{"type": "VirtualCamera"}}]}},
  {{"name": "B", "position": [10, 0, 0],
    "components": [{{"type": "VirtualCamera"}}]}}]}})",
            settings.decay, settings.seed);
        ASSERT_TRUE(Engine::Assets::LoadScene("Shake")) << Errors();
        camera = &Engine::Camera::Main()->GetTransform();
        shake = CameraShake::Main();
        ASSERT_NE(shake, nullptr);
        a = scene().Find("A");
        b = scene().Find("B");
        b->SetActive(false);
        RunFrames(1);
    }

    // How far the camera is turned from the virtual cameras' heading, degrees.
    float Turn() const {
        const float w = std::min(1.0f, std::abs(camera->Rotation().w));
        return glm::degrees(2.0f * std::acos(w));
    }

    std::string Errors() const {
        std::string all;
        for (const auto& line : logs.Texts(Engine::LogChannel::Error)) {
            all += line + "\n";
        }
        return all;
    }

    // The camera's pose over `frames` frames after a full trauma.
    std::vector<float> Track(int frames) {
        shake->AddTrauma(1.0f);
        std::vector<float> track;
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            const glm::vec3 p = camera->Position();
            const glm::quat r = camera->Rotation();
            track.insert(track.end(), {p.x, p.y, p.z, r.w, r.x, r.y, r.z});
        }
        return track;
    }

    TestSupport::TempDir assets;
    Engine::Transform* camera = nullptr;
    CameraShake* shake = nullptr;
    Engine::GameObject* a = nullptr;
    Engine::GameObject* b = nullptr;
};

using TestSupport::ExpectNear;

TEST_F(CameraShakeTest, TraumaShakesWithinTheCapsAndDecaysToStillness) {
    Load({});
    EXPECT_EQ(shake->Trauma(), 0.0f);
    ExpectNear(camera->Position(), {0, 0, 0}, 0.0f);

    shake->AddTrauma(-1.0f);
    EXPECT_EQ(shake->Trauma(), 0.0f);
    shake->AddTrauma(0.6f);
    shake->AddTrauma(0.6f);
    EXPECT_EQ(shake->Trauma(), 1.0f);
    float largestTurn = 0.0f;
    float largestShift = 0.0f;
    for (int frame = 1; frame <= 100; ++frame) {
        RunFrames(1);
        SCOPED_TRACE(frame);
        largestTurn = std::max(largestTurn, Turn());
        largestShift = std::max(largestShift, glm::length(camera->Position()));
        EXPECT_LE(Turn(), 10.0f + 1e-3f);
        EXPECT_LE(glm::length(camera->Position()), 0.08f + 1e-6f);
    }
    // Trauma 1 lasts two seconds at 0.5 a second; the shake reads while it does.
    EXPECT_GT(largestTurn, 4.0f);
    EXPECT_GT(largestShift, 0.03f);
    EXPECT_GT(shake->Trauma(), 0.0f);
    RunFrames(21);
    EXPECT_EQ(shake->Trauma(), 0.0f);
    ExpectNear(camera->Position(), {0, 0, 0}, 0.0f);
    EXPECT_NEAR(Turn(), 0.0f, 1e-3f);
    // The virtual cameras were never moved.
    ExpectNear(a->GetTransform().Position(), {0, 0, 0}, 0.0f);
    EXPECT_EQ(a->GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(CameraShakeTest, APunchJoltsTheCameraAwayFromTheBlowAndBack) {
    Load({});
    shake->AddTrauma(0.3f);
    // A blow in front of the camera jolts it back; the noise moves it only
    // across its view.
    shake->Punch({0.0f, 0.0f, 5.0f});
    for (int frame = 1; frame <= 12; ++frame) {
        RunFrames(1);
        SCOPED_TRACE(frame);
        const float t = frame / 60.0f;
        const float punch = t < 0.15f ? -0.03f * std::sin(3.14159265f * t / 0.15f) : 0.0f;
        EXPECT_NEAR(camera->Position().z, punch, 1e-4f);
    }
}

TEST_F(CameraShakeTest, TheSameSeedShakesTheSameWayFrameForFrame) {
    Load({.seed = 7});
    const std::vector<float> first = Track(60);
    Relaunch();
    Load({.seed = 7});
    EXPECT_EQ(Track(60), first);
    Relaunch();
    Load({.seed = 8});
    EXPECT_NE(Track(60), first);
}

// A switch of cameras while the camera shakes blends from where the live
// camera had it, not from the shaken pose; once the shake is over the path is
// the unshaken one.
TEST_F(CameraShakeTest, AShakeLeavesTheBlendBetweenCamerasOnItsPath) {
    Load({.decay = 4.0f});
    a->SetActive(false);
    b->SetActive(true);
    RunFrames(1 + 24);  // 0.4 of the way to B
    ExpectNear(camera->Position(), {4, 0, 0});

    shake->AddTrauma(1.0f);
    RunFrames(3);
    const float shaken = glm::length(camera->Position() - glm::vec3(4.5f, 0, 0));
    EXPECT_GT(shaken, 1e-3f);
    b->SetActive(false);
    a->SetActive(true);
    RunFrames(1);
    RunFrames(30);  // half of a new blend from 0.45 of the way, the shake long over
    EXPECT_EQ(shake->Trauma(), 0.0f);
    ExpectNear(camera->Position(), {2.25f, 0, 0});
    RunFrames(30);
    ExpectNear(camera->Position(), {0, 0, 0});
    ExpectNear(b->GetTransform().Position(), {10, 0, 0}, 0.0f);
}

// With no live camera the camera stays where it was put: a shake running
// then settles on that pose, not on a shaken one.
TEST_F(CameraShakeTest, WithoutALiveCameraTheShakeSettlesWhereTheCameraWasPut) {
    Load({.decay = 4.0f});
    a->GetTransform().SetPosition({1, 2, 3});
    RunFrames(1);
    shake->AddTrauma(1.0f);
    RunFrames(2);
    EXPECT_GT(glm::distance(camera->Position(), glm::vec3(1, 2, 3)), 1e-3f);
    a->SetActive(false);
    RunFrames(30);
    EXPECT_EQ(shake->Trauma(), 0.0f);
    ExpectNear(camera->Position(), {1, 2, 3}, 0.0f);
    EXPECT_NEAR(Turn(), 0.0f, 1e-3f);
}

}  // namespace
