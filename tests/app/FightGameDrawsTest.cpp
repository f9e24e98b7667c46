// The headless game draws every frame through its renderer, as the window's does.
#include <gtest/gtest.h>

#include "app/game/FightGame.h"
#include "engine/log/LogCapture.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/settings/DataDirectory.h"
#include "support/TempDir.h"

namespace {

using BrixelFight::FightGame;

TEST(FightGameDraws, EveryFrameOfTheFightReachesTheRenderer) {
    TestSupport::TempDir temp;
    Engine::DataDirectory::Set(temp.Path());
    Engine::LogCapture logs;
    FightGame game(FightGame::Setup{.gameId = 1,
                                    .secretKey = "key",
                                    .trackerUrl = "http://127.0.0.1:1",
                                    .seed = 5,
                                    .fixedStep = true});
    ASSERT_TRUE(game.Start());
    ASSERT_NE(game.OwnRenderer(), nullptr);
    constexpr int kFrames = 180;
    for (int i = 0; i < kFrames; ++i) {
        game.Step();
    }
    const Engine::Render::HeadlessRenderer& renderer = *game.OwnRenderer();
    EXPECT_EQ(renderer.FramesEnded(), static_cast<size_t>(kFrames));
    const Engine::Render::FrameStats& last = renderer.LastFrame();
    // Two fighters of twenty-odd parts each, the arena, and the HUD over it.
    EXPECT_GE(last.drawCalls, 50u);
    EXPECT_EQ(last.skippedDraws, 0u);
    EXPECT_EQ(last.shadows, 2u);
    EXPECT_GT(last.rects, 0u);
    EXPECT_GT(last.texts, 0u);
    // A shape drawn many times is one mesh.
    EXPECT_LT(renderer.MeshCount(), last.drawCalls);
}

}  // namespace
