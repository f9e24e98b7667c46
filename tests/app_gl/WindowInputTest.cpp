// The window's input path end to end: SDL events in the queue, read by the game's
// input phase, mapped from the window into the frame, routed to the screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <vector>

#include "app_gl/GameStages.h"
#include "app_gl/WindowedFight.h"
#include "engine/core/Scene.h"
#include "engine/runtime/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "match/behaviours/PowerBarBehaviour.h"
#include "match/fighters/BotBehaviour.h"
#include "screens/elements/ActionBar.h"

namespace {

using Game::Scripts::Models::SkillType;
using Game::Scripts::Views::Elements::ActionBar;
using WindowTests::GameStages;

TEST(WindowInput, AClickedMoveButtonStartsTheGaugeAndATapStopsItIntoAHit) {
    // A window of another shape than the frame would be is fine: the frame is the
    // window's drawable, and a phone-shaped one keeps the buttons large.
    WindowTests::WindowedFight fight({.window = {270, 480}, .autoplay = false});
    ASSERT_EQ(fight.Problem(), "");
    Engine::Scene& scene = fight.Game().Runtime().GetScene();
    std::vector<SkillType> picked;
    ActionBar::SkillTypeSelected.Add([&picked](SkillType type) { picked.push_back(type); });

    ASSERT_TRUE(
        fight.StepUntil([&] { return GameStages::ShownMoveButton(scene).has_value(); }, 30.0))
        << "the action bar never showed a move";
    const auto* bot = scene.FindObjectOfType<Game::Scripts::Behaviours::BotBehaviour>();
    ASSERT_NE(bot, nullptr);
    const int botHealth = bot->Health;
    EXPECT_FALSE(GameStages::GaugeSwinging(scene));

    fight.ClickAt(*GameStages::ShownMoveButton(scene));
    ASSERT_TRUE(fight.StepUntil([&] { return GameStages::GaugeSwinging(scene); }, 5.0))
        << "the click on the move button did not start the gauge";
    EXPECT_EQ(picked.size(), 1u);

    // Anywhere but a button: the full-screen catcher behind the HUD takes it.
    const glm::vec2 frame = fight.FrameSize();
    fight.ClickAt({frame.x * 0.5f, frame.y * 0.5f});
    fight.Step();
    fight.Step();
    EXPECT_FALSE(GameStages::GaugeSwinging(scene)) << "the tap did not stop the gauge";
    ASSERT_TRUE(fight.StepUntil([&] { return bot->Health < botHealth; }, 10.0))
        << "the move never hit the bot";
    EXPECT_EQ(picked.size(), 1u);
}

TEST(WindowInput, ALowerQualityLevelDrawsASmallerFrameThatStillTakesClicksWhereItIsShown) {
    WindowTests::WindowedFight fight({.window = {270, 480}, .autoplay = false});
    ASSERT_EQ(fight.Problem(), "");
    Engine::Scene& scene = fight.Game().Runtime().GetScene();
    ASSERT_TRUE(
        fight.StepUntil([&] { return GameStages::ShownMoveButton(scene).has_value(); }, 30.0));
    // As the backend controller applies quality level 4: 12/18 of the screen.
    Engine::Platform::Current().SetResolution(180, 320, true);
    fight.Step();
    const Engine::Render::Bitmap frame = fight.ReadPixels();
    EXPECT_EQ(frame.width, 180);
    EXPECT_EQ(frame.height, 320);

    fight.ClickAt(*GameStages::ShownMoveButton(scene));
    EXPECT_TRUE(fight.StepUntil([&] { return GameStages::GaugeSwinging(scene); }, 5.0))
        << "the click missed the button of the smaller frame";
}

TEST(WindowInput, AResizedWindowBecomesThePlatformsScreen) {
    WindowTests::WindowedFight fight({.window = {270, 480}, .autoplay = false});
    ASSERT_EQ(fight.Problem(), "");
    SDL_SetWindowSize(fight.Window().Window().Handle(), 300, 200);
    ASSERT_TRUE(
        fight.StepUntil([&] { return Engine::Platform::Current().ScreenWidth() == 300; }, 1.0));
    EXPECT_EQ(Engine::Platform::Current().ScreenHeight(), 200);
    fight.Step();
    EXPECT_EQ(fight.ReadPixels().width, 300);
}

}  // namespace
