/*
 * Starts the game on scene data broken in one chosen way per case and checks that the start is
 * refused with the matching message. Each case supplies an edit of the parsed scene; the test
 * writes the edited scene into a copied asset tree, points the asset root there and only then
 * starts the game. The edits find the move list and the level list by component position, so they
 * depend on the order of components under the Controllers root.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "match/flow/CrossfadeBehaviour.h"
#include "match/flow/EditedAssets.h"
#include "match/flow/GameFixture.h"
#include "screens/models/GameContentTypes.h"

namespace MatchTests {
namespace {

using Game::Scripts::Behaviours::CrossfadeBehaviour;
using Game::Scripts::Models::GameContentTypes;

// Returns a reference into the document, so assigning through it or erasing from it changes the
// scene that is written out. Component 0 must be the one that holds _skills: a missing key would
// be created as null here, not reported.
Engine::Json& Skills(Engine::Json& scene) {
    return SceneRoot(scene, "Controllers")["components"][0]["fields"]["_skills"];
}
Engine::Json& LevelList(Engine::Json& scene) {
    return SceneRoot(scene, "Controllers")["components"][1]["fields"]["_levelList"];
}

// The name becomes the suffix of the generated test, so it has to be unique and made of letters
// and digits. The reason is compared word for word with the start fault.
struct FaultCase {
    const char* name;
    std::function<void(Engine::Json&)> edit;
    const char* why;
};

class ContentFaultTest : public GameFixture, public testing::WithParamInterface<FaultCase> {};

// Content that cannot make a fight is refused when the game would start: it
// stays on the loading panel, says why and loads nothing.
TEST_P(ContentFaultTest, IsRefusedAtStartAndTheGameStaysOnTheLoadingPanel) {
    // Has to come before StartGame, because it replaces the root that the fixture's constructor
    // set. Every case gets Level_Bare, though only EntryWithoutLevel lists it.
    Engine::Assets::SetRoot(CopyAssetsWithScene(
        tempDir.Path(), GetParam().edit,
        {{"Levels/Level_Bare.json", R"({"name": "Bare", "children": [{"name": "Floor"}]})"}}));
    StartGame();
    ASSERT_TRUE(RunUntilOnline([&] { return BackendReady(); })) << Errors();
    RunFor(3.0, Fps);
    EXPECT_EQ(ActivePanel(), GameContentTypes::LoadingPanel);
    EXPECT_FALSE(GameController::Instance()->IsInitialized());
    EXPECT_EQ(Level(), nullptr);
    EXPECT_FALSE(CrossfadeBehaviour::Instance()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Logged(Engine::LogChannel::Error,
                       std::string("GameController: the game cannot start: ") + GetParam().why))
        << GameErrors();
    // Position 0 means the fault begins with the reason, whereas the log check above accepts it
    // anywhere in a line.
    EXPECT_EQ(GameController::Instance()->StartFault().find(GetParam().why), 0u)
        << GameController::Instance()->StartFault();
}

INSTANTIATE_TEST_SUITE_P(
    Content, ContentFaultTest,
    testing::Values(
        FaultCase{"MoveMissing", [](Engine::Json& s) { Skills(s).erase(Skills(s).size() - 1); },
                  "the move list is not playable: move LastRide is missing"},
        FaultCase{"MoveTwice", [](Engine::Json& s) { Skills(s)[6] = Skills(s)[0]; },
                  "the move list is not playable: move SpinMaster is listed twice"},
        FaultCase{"NoMoves", [](Engine::Json& s) { Skills(s) = Engine::Json::array(); },
                  "the move list is not playable: move SpinMaster is missing"},
        FaultCase{"EmptyLevelList", [](Engine::Json& s) { LevelList(s) = Engine::Json::array(); },
                  "the level list is not playable: the level list is empty"},
        FaultCase{"EntryWithoutAsset",
                  [](Engine::Json& s) {
                      // Entry "1" loads, so the fault has to come from the second entry; "9"
                      // appended to Levels/Level_ gives the path in the message.
                      LevelList(s) = Engine::Json::array({"1", "9"});
                  },
                  "the level list is not playable: level asset \"Levels/Level_9\" does not load"},
        FaultCase{"EntryLeavingTheAssets",
                  [](Engine::Json& s) { LevelList(s) = Engine::Json::array({"1/../../../x"}); },
                  "the level list is not playable: level asset \"Levels/Level_1/../../../x\" "
                  "does not load"},
        FaultCase{"EntryWithoutLevel",
                  [](Engine::Json& s) { LevelList(s) = Engine::Json::array({"Bare"}); },
                  "the level list is not playable: level asset \"Levels/Level_Bare\" has no "
                  "LevelBehaviour on its top object"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace MatchTests
