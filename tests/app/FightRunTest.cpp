// brixel-fight's whole run in this process, offline: nothing listens at the tracker,
// so the game starts on the settings stored on the device, as it does without a
// network.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game/FightMain.h"
#include "engine/assets/Assets.h"
#include "engine/log/LogCapture.h"
#include "engine/settings/Settings.h"
#include "support/SanitizedRuns.h"
#include "support/TempDir.h"

namespace {

// Port 1: the handshake is refused at once.
constexpr const char* kOfflineTracker = "http://127.0.0.1:1";

class FightRun : public testing::Test {
protected:
    // Each launch reads the key from its environment and then forgets it there.
    int Run(std::vector<std::string_view> extra) {
        setenv("BRIXGM_SECRET_KEY", "offline-key", 1);
        std::vector<std::string_view> arguments = {
            "--headless",    "--game-id",  "1",  "--tracker-url",
            kOfflineTracker, "--data-dir", data, "--autoplay"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return BrixelFight::FightMain(arguments, out, err);
    }

    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> lines;
        std::istringstream text(out.str());
        for (std::string line; std::getline(text, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    TestSupport::TempDir temp;
    std::string data = (temp.Path() / "data").string();
    Engine::LogCapture logs;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(FightRun, PlaysTheAskedLevelsOfflineAndStoresWhatTheyPaid) {
    ASSERT_EQ(Run({"2", "--seed", "3"}), 0) << err.str();
    const std::vector<nlohmann::json> lines = Lines();
    ASSERT_EQ(lines.size(), 2u) << out.str();
    EXPECT_EQ(lines[0].at("level"), 1);
    EXPECT_EQ(lines[0].at("asset"), "Levels/Level_1");
    const int coins = lines[1].at("coins");
    EXPECT_EQ(coins, lines[0].at("score").get<int>() + lines[1].at("score").get<int>());

    // The next launch finds them on the device and plays on from there.
    const int nextLevel = lines[1].at("level").get<int>() + (lines[1].at("result") == "win");
    out.str("");
    ASSERT_EQ(Run({"1", "--seed", "4"}), 0) << err.str();
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].at("level"), nextLevel);
    EXPECT_EQ(Lines()[0].at("coins"), coins + Lines()[0].at("score").get<int>());
}

TEST_F(FightRun, TheSameSeedPlaysTheSameGame) {
    const std::string levels = std::to_string(TestSupport::ShorterUnderSanitizers(2, 1));
    ASSERT_EQ(Run({levels, "--seed", "8", "--win-rate", "0.5"}), 0) << err.str();
    const std::vector<nlohmann::json> first = Lines();
    out.str("");
    data = (temp.Path() / "again").string();
    ASSERT_EQ(Run({levels, "--seed", "8", "--win-rate", "0.5"}), 0) << err.str();
    EXPECT_EQ(Lines(), first);
}

// The first level can be lost: a player who stops the arrow near the gauge's
// edges loses it on some seeds and still wins it on others.
TEST_F(FightRun, APoorPlayerLosesTheFirstLevelSometimes) {
    std::vector<std::string> results;
    auto seen = [&results](const char* result) {
        return std::find(results.begin(), results.end(), result) != results.end();
    };
    // Up to twelve seeds, until both results have come up (a whole level each: the
    // sanitizer build plays one in about ten seconds). Today seed 1 wins and 6 loses; the
    // others are there for when a change to the game moves them.
    for (const char* seed : {"1", "6", "2", "3", "4", "5", "7", "8", "9", "10", "11", "12"}) {
        out.str("");
        data = (temp.Path() / (std::string("seed") + seed)).string();
        ASSERT_EQ(Run({"1", "--seed", seed, "--win-rate", "0"}), 0) << err.str();
        ASSERT_EQ(Lines().size(), 1u);
        results.push_back(Lines()[0].at("result"));
        if (seen("loss") && seen("win")) {
            break;
        }
    }
    EXPECT_TRUE(seen("loss"));
    EXPECT_TRUE(seen("win"));
}

TEST_F(FightRun, AMainSceneThatCannotLoadEndsTheRunWithOneReason) {
    Engine::Assets::SetRoot(temp.Path() / "no-assets");
    EXPECT_EQ(Run({"1"}), 1);
    EXPECT_TRUE(logs.Contains(Engine::LogChannel::Error,
                              "brixel-fight: cannot load the scene Scenes/Game"));
    EXPECT_EQ(out.str(), "");
}

}  // namespace
