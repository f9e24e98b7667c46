/*
 * Checks the level list that InGameController takes from the Game scene: which level a player
 * level picks, whether the listed levels form a rising climb, and what happens when a listed level
 * cannot be played. The fixture adds no set-up, so each test brings the game up itself. The first
 * two load the scene directly and question the controller, while the last runs a whole start
 * against a copy of the assets whose list names a single broken level.
 */
#include <fstream>
#include <memory>
#include <sstream>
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
    // The cases below are worked out for six entries, so another list length stops the test here.
    ASSERT_EQ(inGame.Levels().size(), 6u);
    const struct {
        int playerLevel;
        const char* asset;
    } cases[] = {{1, "Levels/Level_1"},   {2, "Levels/Level_2"},  {6, "Levels/Level_6"},
                 {7, "Levels/Level_1"},   {12, "Levels/Level_6"}, {13, "Levels/Level_1"},
                 {3001, "Levels/Level_1"}};
    // Past the end the pick wraps round: 7 gives (7 - 1) % 6 = 0, the first entry, and 3001 gives
    // 3000 % 6 = 0, the first again.
    for (const auto& c : cases) {
        std::shared_ptr<const Engine::Template> level = inGame.GetLevelToLoad(c.playerLevel);
        ASSERT_NE(level, nullptr) << c.playerLevel;
        EXPECT_EQ(level->ResourcePath(), c.asset) << c.playerLevel;
    }
}

// The levels climb: each bot has more health than the one before, and neither
// side's hardest blow gets lighter.
TEST_F(LevelListTest, EveryLevelHoldsAFightAndEachIsHarderThanTheOneBefore) {
    BrixelGM::BrixGmControllerBase::SetIsInitialized(true);
    ASSERT_TRUE(Engine::Assets::LoadScene("Scenes/Game")) << Errors();
    struct Values {
        int botHealth;
        int playerMax;
        int botMax;
    };
    std::vector<Values> seen;
    for (const std::string& entry : InGameController::Instance()->Levels()) {
        Engine::GameObject* object =
            Engine::Assets::Instantiate(std::string(InGameController::LevelPathPrefix) + entry);
        ASSERT_NE(object, nullptr) << Errors();
        auto* level = object->GetComponent<LevelBehaviour>();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->Fault(), "");
        EXPECT_LE(level->PlayerMinAttackDamage(), level->PlayerMaxAttackDamage());
        EXPECT_LE(level->BotMinAttackDamage(), level->BotMaxAttackDamage());
        // Plain numbers are kept, so the comparison below needs no level object after it is
        // destroyed.
        seen.push_back(
            {level->BotHealth(), level->PlayerMaxAttackDamage(), level->BotMaxAttackDamage()});
        scene().Destroy(*object);
        RunFrames(1, Fps);
    }
    // With fewer than two levels the loop below would compare nothing and pass.
    ASSERT_GE(seen.size(), 6u);
    for (size_t i = 1; i < seen.size(); ++i) {
        // Names the harder level of the pair, counted from one: i = 1 reports 2.
        SCOPED_TRACE(i + 1);
        EXPECT_GT(seen[i].botHealth, seen[i - 1].botHealth);
        EXPECT_GE(seen[i].playerMax, seen[i - 1].playerMax);
        EXPECT_GE(seen[i].botMax, seen[i - 1].botMax);
    }
}

// Level_1 as the repository has it, its power bar without the arrow.
std::string LevelWithoutArrow() {
    std::ifstream in(Engine::Assets::Root() / "Levels" / "Level_1.json");
    std::stringstream text;
    text << in.rdbuf();
    Engine::Json level = Engine::Json::parse(text.str());
    level["name"] = "Broken";
    for (Engine::Json& child : level["children"]) {
        if (child["name"] == "PowerBar") {
            // The component is found by its position, so the one that holds _arrow must stay first
            // in the file. Erasing a key that is absent does nothing and would leave the level
            // playable.
            child["components"][0]["fields"].erase("_arrow");
        }
    }
    return level.dump();
}

TEST_F(LevelListTest, ALevelThatCannotHoldAFightIsRefusedWhenItLoads) {
    // Both texts are built before the loop changes the asset root, so Level_1 is read from the
    // root in use when the test begins. Both name their object "Broken", which the search at the
    // end of each pass relies on.
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {R"({"name": "Broken", "components": [{"type": "LevelBehaviour"}]})",
         "a fighter is missing"},
        {LevelWithoutArrow(), "the power bar cannot work"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Assets::SetRoot(CopyAssetsWithScene(
            tempDir.Path(),
            [](Engine::Json& s) {
                // With one entry in the list, the broken level is picked whatever the player's
                // level. The list is reached by position too, as the second component of
                // Controllers.
                SceneRoot(s, "Controllers")["components"][1]["fields"]["_levelList"] =
                    Engine::Json::array({"Broken"});
            },
            {{"Levels/Level_Broken.json", c.text}}));
        StartGame();
        ASSERT_TRUE(RunUntilOnline([&] { return BackendReady(); })) << Errors();
        RunFor(3.0, Fps);
        EXPECT_EQ(Level(), nullptr);
        EXPECT_EQ(ActivePanel(), GameContentTypes::LoadingPanel);
        EXPECT_FALSE(CrossfadeBehaviour::Instance()->GetGameObject().ActiveSelf());
        EXPECT_TRUE(Logged(Engine::LogChannel::Error,
                           std::string("InGameController: level \"Levels/Level_Broken\" cannot "
                                       "be played: ") +
                               c.why))
            << GameErrors();
        EXPECT_EQ(scene().Find("Broken"), nullptr);
        Relaunch();
        UseGameData();
    }
}

}  // namespace
}  // namespace MatchTests
