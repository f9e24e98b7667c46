// Golden images: frames of one seeded, autoplayed fight at fixed simulated moments,
// drawn by the GL backend into its offscreen target at a small size and compared
// with the blessed ones under tests/golden/expected. `make bless-golden` (this
// executable with BRIXEL_BLESS_GOLDEN=1) finds the moments anew and writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/game/FightMain.h"
#include "app_gl/GoldenMoments.h"
#include "app_gl/ImageComparison.h"
#include "app_gl/WindowedFight.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Scene.h"
#include "engine/runtime/Runtime.h"
#include "engine/render/PngFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Engine::Render::Bitmap;
using WindowTests::GoldenMoments;
using WindowTests::ImageComparison;

const fs::path kExpected = GOLDEN_EXPECTED_DIR;
const fs::path kOutput = GOLDEN_OUTPUT_DIR;
const fs::path kMoments = fs::path(GOLDEN_EXPECTED_DIR).parent_path() / "moments.json";
// Later than any stage first shows in a fight that plays on.
constexpr double kLongestSearch = 300.0;

bool Blessing() {
    const char* bless = std::getenv("BRIXEL_BLESS_GOLDEN");
    return bless != nullptr && std::string_view(bless) == "1";
}

GoldenMoments ReadMoments() {
    std::string error;
    GoldenMoments moments = GoldenMoments::Read(kMoments, error);
    EXPECT_EQ(error, "");
    return moments;
}

// The frame drawn at each moment, in order, and whether it shows its stage.
using Take = std::function<void(const GoldenMoments::Moment&, const Bitmap&, bool shown)>;

// A lens no camera of the game uses.
constexpr float kWrongFieldOfView = 100.0f;

void RenderIn(glm::ivec2 window, const GoldenMoments& moments, const Take& take,
              bool wrongLens) {
    WindowTests::WindowedFight fight({.window = window, .seed = moments.seed});
    ASSERT_EQ(fight.Problem(), "");
    // The images hold for this renderer (Mesa's llvmpipe under Xvfb or offscreen).
    std::cout << "drawing with " << fight.Window().GlRendererName() << '\n';
    for (const GoldenMoments::Moment& moment : moments.In(window)) {
        fight.StepTo(moment.at - 1.0 / 60.0);
        if (wrongLens) {
            for (Engine::VirtualCamera* camera :
                 fight.Game().Runtime().GetScene().FindObjectsOfType<Engine::VirtualCamera>()) {
                camera->SetFieldOfView(kWrongFieldOfView);
                camera->SetSidewaysFieldOfView(0.0f);
            }
        }
        fight.Step();
        const bool shown =
            GoldenMoments::StageNamed(moment.shows)(fight.Game().Runtime().GetScene());
        take(moment, fight.ReadPixels(), shown);
    }
}

// With a wrong lens, every camera of the scene has it for the frame of each moment.
// Each window plays the seeded fight of its own.
void Render(const GoldenMoments& moments, const Take& take, bool wrongLens = false) {
    for (const glm::ivec2 window : moments.Windows()) {
        RenderIn(window, moments, take, wrongLens);
    }
}

// Each moment of one window anew: the middle frame of the first stretch of frames
// that shows its stage, after the moment before it.
void FindMomentsIn(glm::ivec2 window, GoldenMoments& moments) {
    WindowTests::WindowedFight fight({.window = window, .seed = moments.seed});
    ASSERT_EQ(fight.Problem(), "");
    // Only the scene is looked at: nothing needs drawing.
    fight.Window().SetDrawing(false);
    const Engine::Scene& scene = fight.Game().Runtime().GetScene();
    for (GoldenMoments::Moment& moment : moments.moments) {
        if (moments.WindowOf(moment) != window) {
            continue;
        }
        const GoldenMoments::Stage stage = GoldenMoments::StageNamed(moment.shows);
        fight.Step();
        ASSERT_TRUE(fight.StepUntil([&] { return stage(scene); }, kLongestSearch))
            << moment.shows << " never showed";
        const double first = fight.Now();
        fight.StepUntil([&] { return !stage(scene); }, kLongestSearch);
        const double frames = std::floor((fight.Now() - first) * 60.0 + 0.5);
        moment.at = first + std::floor((frames - 1.0) / 2.0) / 60.0;
        moment.at = std::round(moment.at * 1000.0) / 1000.0;
    }
}

void FindMoments(GoldenMoments& moments) {
    for (const glm::ivec2 window : moments.Windows()) {
        FindMomentsIn(window, moments);
    }
    std::sort(moments.moments.begin(), moments.moments.end(),
              [](const GoldenMoments::Moment& a, const GoldenMoments::Moment& b) {
                  return a.at < b.at;
              });
}

void Bless() {
    GoldenMoments moments = ReadMoments();
    FindMoments(moments);
    fs::create_directories(kExpected);
    Render(moments, [](const GoldenMoments::Moment& moment, const Bitmap& frame, bool shown) {
        EXPECT_TRUE(shown) << moment.name;
        std::string error;
        const fs::path path = kExpected / (moment.name + ".png");
        ASSERT_TRUE(Engine::Render::WritePng(frame, path, error)) << error;
        std::cout << fmt::format("blessed {} at {} s: {}\n", moment.name, moment.at, path.string());
    });
    moments.Write(kMoments);
}

// Where a failed frame's actual image and its difference go; says where.
std::string Keep(const std::string& name, const Bitmap& actual, const ImageComparison& result) {
    fs::create_directories(kOutput);
    const fs::path actualPath = kOutput / (name + ".actual.png");
    const fs::path diffPath = kOutput / (name + ".diff.png");
    std::string error;
    Engine::Render::WritePng(actual, actualPath, error);
    if (!result.diff.Empty()) {
        Engine::Render::WritePng(result.diff, diffPath, error);
    }
    return fmt::format("actual: {}, difference: {}", actualPath.string(), diffPath.string());
}

Bitmap Expected(const std::string& name) {
    std::string error;
    Bitmap image = Engine::Render::ReadPng(kExpected / (name + ".png"), error);
    EXPECT_EQ(error, "") << "no blessed image for " << name << ": make bless-golden";
    return image;
}

TEST(GoldenImages, TheSeededFightLooksAsBlessedAtEachMoment) {
    if (Blessing()) {
        Bless();
        return;
    }
    Render(ReadMoments(), [](const GoldenMoments::Moment& moment, const Bitmap& frame, bool shown) {
        EXPECT_TRUE(shown) << fmt::format(
            "at {} s the frame no longer shows {}: the fight's timing changed; make "
            "bless-golden finds the moments anew",
            moment.at, moment.shows);
        const ImageComparison result = ImageComparison::Of(Expected(moment.name), frame);
        EXPECT_TRUE(result.Passes())
            << moment.name << ": " << result.Describe() << "; " << Keep(moment.name, frame, result);
    });
}

TEST(GoldenImages, AFrameThroughAnotherLensFailsTheComparison) {
    Render(
        ReadMoments(),
        [](const GoldenMoments::Moment& moment, const Bitmap& frame, bool) {
            const ImageComparison result = ImageComparison::Of(Expected(moment.name), frame);
            EXPECT_FALSE(result.Passes()) << moment.name << ": " << result.Describe();
        },
        true);
}

TEST(GoldenImages, TheScreenshotFlagWritesTheBlessedFrame) {
    const GoldenMoments moments = ReadMoments();
    ASSERT_FALSE(moments.moments.empty());
    const GoldenMoments::Moment& first = moments.moments.front();
    TestSupport::TempDir temp;
    const std::string shot = (temp.Path() / "shot.png").string();
    const std::string window = fmt::format("{}x{}", moments.window.x, moments.window.y);
    const std::string seed = std::to_string(moments.seed);
    const std::string at = fmt::format("{}", first.at);
    const std::string data = (temp.Path() / "data").string();
    setenv("BRIXGM_SECRET_KEY", "window-test-key", 1);
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(BrixelFight::FightMain({"--game-id", "1", "--tracker-url", "http://127.0.0.1:1",
                                      "--data-dir", data, "--autoplay", "1", "--seed", seed,
                                      "--window", window, "--screenshot", shot, "--at", at},
                                     out, err),
              0)
        << err.str();
    std::string error;
    const Bitmap frame = Engine::Render::ReadPng(shot, error);
    ASSERT_EQ(error, "");
    const ImageComparison result = ImageComparison::Of(Expected(first.name), frame);
    EXPECT_TRUE(result.Passes()) << result.Describe() << "; "
                                 << Keep(first.name + ".screenshot", frame, result);
}

}  // namespace
