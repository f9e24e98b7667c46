#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backend/controller/BrixGmControllerBase.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "match/flow/CrossfadeBehaviour.h"
#include "match/flow/EditedAssets.h"
#include "match/flow/GameFixture.h"
#include "screens/models/GameContentTypes.h"

namespace MatchTests {
namespace {

using Game::Scripts::Behaviours::CrossfadeBehaviour;
using Game::Scripts::Models::GameContentTypes;

class LevelListTest : public GameFixture {};

TEST_F(LevelListTest, ThePlayerLevelPicksItsEntryAndTheListStartsOver) {
    ASSERT_TRUE(Engine::Assets::LoadScene("Scenes/Game")) << Errors();
    InGameController& inGame = *InGameController::Instance();
    ASSERT_EQ(inGame.Levels().size(), 3u);
    const struct {
        int playerLevel;
        const char* asset;
    } cases[] = {{1, "Levels/Level_1"},   {2, "Levels/Level_2"}, {3, "Levels/Level_3"},
                 {4, "Levels/Level_1"},   {6, "Levels/Level_3"}, {7, "Levels/Level_1"},
                 {3001, "Levels/Level_1"}};
    for (const auto& c : cases) {
        std::shared_ptr<const Engine::Template> level = inGame.GetLevelToLoad(c.playerLevel);
        ASSERT_NE(level, nullptr) << c.playerLevel;
        EXPECT_EQ(level->ResourcePath(), c.asset) << c.playerLevel;
    }
}

TEST_F(LevelListTest, EveryLevelHoldsAFightWithItsOwnValues) {
    BrixelGM::BrixGmControllerBase::SetIsInitialized(true);
    ASSERT_TRUE(Engine::Assets::LoadScene("Scenes/Game")) << Errors();
    std::vector<std::string> seen;
    for (const std::string& entry : InGameController::Instance()->Levels()) {
        Engine::GameObject* object =
            Engine::Assets::Instantiate(std::string(InGameController::LevelPathPrefix) + entry);
        ASSERT_NE(object, nullptr) << Errors();
        auto* level = object->GetComponent<LevelBehaviour>();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->Fault(), "");
        EXPECT_LE(level->PlayerMinAttackDamage(), level->PlayerMaxAttackDamage());
        seen.push_back(std::to_string(level->PlayerHealth()) + "/" +
                       std::to_string(level->BotHealth()) + "/" +
                       std::to_string(level->PlayerMaxAttackDamage()) + "/" +
                       std::to_string(level->BotMaxAttackDamage()));
        scene().Destroy(*object);
        RunFrames(1, Fps);
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    EXPECT_NE(seen[0], seen[2]);
}

TEST_F(LevelListTest, ALevelThatCannotHoldAFightIsRefusedWhenItLoads) {
    Engine::Assets::SetRoot(CopyAssetsWithScene(
        tempDir.Path(),
        [](Engine::Json& s) {
            SceneRoot(s, "Controllers")["components"][1]["fields"]["_levelList"] =
                Engine::Json::array({"Empty"});
        },
        {{"Levels/Level_Empty.json",
          R"({"name": "Empty", "components": [{"type": "LevelBehaviour"}]})"}}));
    StartGame();
    ASSERT_TRUE(RunUntilOnline([&] { return BackendReady(); })) << Errors();
    RunFor(3.0, Fps);
    EXPECT_EQ(Level(), nullptr);
    EXPECT_EQ(ActivePanel(), GameContentTypes::LoadingPanel);
    EXPECT_FALSE(CrossfadeBehaviour::Instance()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Logged(Engine::LogChannel::Error,
                       "InGameController: level \"Levels/Level_Empty\" cannot be played: a "
                       "fighter is missing"))
        << GameErrors();
    EXPECT_EQ(scene().Find("Empty"), nullptr);
}

}  // namespace
}  // namespace MatchTests
