#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/game/FightCommandLine.h"
#include "app/game/FightMain.h"
#include "support/TempDir.h"

namespace {

using BrixelFight::FightCommandLine;

FightCommandLine::Outcome ParseFight(std::vector<std::string_view> arguments) {
    return FightCommandLine::Parse(arguments);
}

TEST(FightCommandLine, ReadsEveryFlagInBothSpellings) {
    auto outcome = ParseFight(
        {"--headless", "--autoplay=3", "--seed", "4294967295", "--win-rate=0.25", "--game-id",
         "1001", "--tracker-url", "http://127.0.0.1:9000/", "--data-dir=/tmp/fight",
         "--secret-key-file", "/run/key", "--debug-log", "--sound", "--mute", "--volume=40"});
    ASSERT_EQ(outcome.error, "");
    const BrixelFight::FightOptions& options = outcome.options;
    EXPECT_TRUE(options.headless);
    EXPECT_FALSE(options.screenshot);
    EXPECT_EQ(options.autoplay, 3);
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_EQ(options.winRate, 0.25);
    EXPECT_EQ(options.gameId, 1001);
    EXPECT_EQ(options.trackerUrl, "http://127.0.0.1:9000");
    EXPECT_EQ(options.dataDir, "/tmp/fight");
    EXPECT_EQ(options.secretKeyFile, "/run/key");
    EXPECT_TRUE(options.debugLog);
    EXPECT_TRUE(options.sound);
    EXPECT_TRUE(options.mute);
    EXPECT_EQ(options.volume, 40);
}

TEST(FightCommandLine, ReadsTheWindowsFlags) {
    auto outcome = ParseFight({"--game-id", "1", "--window=400x300", "--fullscreen", "--autoplay",
                               "1", "--screenshot", "/tmp/shot.png", "--at=12.5"});
    ASSERT_EQ(outcome.error, "");
    const BrixelFight::FightOptions& options = outcome.options;
    EXPECT_FALSE(options.headless);
    EXPECT_EQ(options.windowWidth, 400);
    EXPECT_EQ(options.windowHeight, 300);
    EXPECT_TRUE(options.fullscreen);
    EXPECT_EQ(options.screenshot, "/tmp/shot.png");
    EXPECT_EQ(options.screenshotAt, 12.5);

    auto defaults = ParseFight({"--game-id", "1"});
    ASSERT_EQ(defaults.error, "");
    EXPECT_EQ(defaults.options.windowWidth, 540);
    EXPECT_EQ(defaults.options.windowHeight, 960);
    EXPECT_FALSE(defaults.options.fullscreen);
}

TEST(FightCommandLine, DefaultsPlayNobodyAndAimEveryLevelAtAWin) {
    auto outcome = ParseFight({"--headless", "--game-id", "7"});
    ASSERT_EQ(outcome.error, "");
    EXPECT_FALSE(outcome.options.autoplay);
    EXPECT_FALSE(outcome.options.seed);
    EXPECT_EQ(outcome.options.winRate, 1.0);
    EXPECT_FALSE(outcome.options.dataDir);
    EXPECT_FALSE(outcome.options.trackerUrl);
    // Headless and silent unless asked; in a window at full volume.
    EXPECT_FALSE(outcome.options.sound);
    EXPECT_FALSE(outcome.options.mute);
    EXPECT_EQ(outcome.options.volume, 100);
}

TEST(FightCommandLine, RefusesWhatCannotBeRunWithOneReason) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown flag --bogus"},
        {{"stray"}, "unexpected argument at position 1"},
        {{"--headless", "--game-id"}, "--game-id needs a value"},
        {{"--headless", "--game-id", "1", "--autoplay"}, "--autoplay needs a value"},
        {{"--headless", "--game-id", "1", "--data-dir="}, "--data-dir takes a folder"},
        {{"--headless", "--game-id", "1", "--secret-key-file="},
         "--secret-key-file takes a file path"},
        {{"--headless"}, "--game-id is required"},
        {{"--headless", "--game-id", "0"},
         "--game-id takes a whole number from 1 to 2147483647, not '0'"},
        {{"--headless", "--headless"}, "--headless is given twice"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--autoplay", "3"}, "--game-id is required"},
        {{"--game-id", "1", "--window", "540"},
         "--window takes a width and height from 100 to 8192, such as 540x960, not '540'"},
        {{"--game-id", "1", "--window", "99x960"},
         "--window takes a width and height from 100 to 8192, such as 540x960, not '99x960'"},
        {{"--game-id", "1", "--window", "540x8193"},
         "--window takes a width and height from 100 to 8192, such as 540x960, not '540x8193'"},
        {{"--game-id", "1", "--window", "540x960x2"},
         "--window takes a width and height from 100 to 8192, such as 540x960, not "
         "'540x960x2'"},
        {{"--headless", "--game-id", "1", "--window", "540x960"},
         "--window needs the window: leave out --headless"},
        {{"--headless", "--game-id", "1", "--fullscreen"},
         "--fullscreen needs the window: leave out --headless"},
        {{"--headless", "--game-id", "1", "--autoplay", "1", "--screenshot", "a.png", "--at", "1"},
         "--screenshot needs the window: leave out --headless"},
        {{"--game-id", "1", "--screenshot", "a.png", "--at", "1"}, "--screenshot needs --autoplay"},
        {{"--game-id", "1", "--autoplay", "1", "--screenshot", "a.png"}, "--screenshot needs --at"},
        {{"--game-id", "1", "--autoplay", "1", "--at", "2"}, "--at needs --screenshot"},
        {{"--game-id", "1", "--autoplay", "1", "--screenshot", "a.png", "--at", "0"},
         "--at takes seconds above 0 up to 3600, such as 12.5, not '0'"},
        {{"--game-id", "1", "--autoplay", "1", "--screenshot", "a.png", "--at", "3600.5"},
         "--at takes seconds above 0 up to 3600, such as 12.5, not '3600.5'"},
        {{"--game-id", "1", "--autoplay", "1", "--screenshot", "a.png", "--at", "inf"},
         "--at takes seconds above 0 up to 3600, such as 12.5, not 'inf'"},
        {{"--game-id", "1", "--autoplay", "1", "--screenshot=", "--at", "1"},
         "--screenshot takes a file path"},
        {{"--headless", "--game-id", "1", "--autoplay", "0"},
         "--autoplay takes a whole number from 1 to 100000, not '0'"},
        {{"--headless", "--game-id", "1", "--autoplay", "2x"},
         "--autoplay takes a whole number from 1 to 100000, not '2x'"},
        {{"--headless", "--game-id", "1", "--autoplay", "1", "--seed", "-1"},
         "--seed takes a whole number from 0 to 4294967295, not '-1'"},
        {{"--headless", "--game-id", "1", "--autoplay", "1", "--seed", "4294967296"},
         "--seed takes a whole number from 0 to 4294967295, not '4294967296'"},
        {{"--headless", "--game-id", "1", "--autoplay", "1", "--win-rate", "1.5"},
         "--win-rate takes a share from 0 to 1, such as 0.5, not '1.5'"},
        {{"--headless", "--game-id", "1", "--autoplay", "1", "--win-rate", "nan"},
         "--win-rate takes a share from 0 to 1, such as 0.5, not 'nan'"},
        {{"--headless", "--game-id", "1", "--autoplay", "1", "--win-rate", "-0.1"},
         "--win-rate takes a share from 0 to 1, such as 0.5, not '-0.1'"},
        {{"--headless", "--game-id", "1", "--volume", "101"},
         "--volume takes a whole number from 0 to 100, not '101'"},
        {{"--headless", "--game-id", "1", "--volume", "-5"},
         "--volume takes a whole number from 0 to 100, not '-5'"},
        {{"--headless", "--game-id", "1", "--seed", "3"}, "--seed needs --autoplay"},
        {{"--headless", "--game-id", "1", "--win-rate", "0.5"}, "--win-rate needs --autoplay"},
        {{"--headless", "--game-id", "1", "--tracker-url", "http://example.com"},
         ParseFight({"--tracker-url", "http://example.com"}).error},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseFight(c.arguments).error, c.error) << testing::PrintToString(c.arguments);
        EXPECT_NE(ParseFight(c.arguments).error, "");
    }
}

TEST(FightCommandLine, NeverTakesTheSecretKeyAndNeverEchoesAStrayValue) {
    auto flag = ParseFight({"--headless", "--game-id", "1", "--secret-key=hunter2"});
    EXPECT_NE(flag.error.find("never given on the command line"), std::string::npos);
    EXPECT_EQ(flag.error.find("hunter2"), std::string::npos);
    auto stray = ParseFight({"--headless", "--game-id", "1", "hunter2"});
    EXPECT_EQ(stray.error.find("hunter2"), std::string::npos);
}

struct FightCommandRun {
    int exitCode;
    std::string out;
    std::string err;
};

FightCommandRun RunFight(std::vector<std::string_view> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = BrixelFight::FightMain(arguments, out, err);
    return {exitCode, out.str(), err.str()};
}

TEST(FightMain, AnswersHelpAndUsageWithTheirExitCodes) {
    const FightCommandRun help = RunFight({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: brixel-fight", 0), 0u);
    EXPECT_NE(help.out.find("--autoplay N"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const FightCommandRun bad = RunFight({"--headless", "--bogus"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "brixel-fight: unknown flag --bogus\n" + FightCommandLine::Usage() + "\n");

    const FightCommandRun missing = RunFight({"--headless", "--game-id", "1", "--autoplay"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.err.rfind("brixel-fight: --autoplay needs a value\n", 0), 0u);
}

TEST(FightMain, WithoutADisplaySaysHowToRunHeadless) {
    TestSupport::TempDir temp;
    setenv("BRIXGM_SECRET_KEY", "key", 1);
    // SDL's stand-in when there is no display: a window opens there, but on no screen.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const FightCommandRun windowed =
        RunFight({"--game-id", "1", "--data-dir", temp.Path().string()});
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(windowed.exitCode, 1);
    EXPECT_EQ(std::count(windowed.err.begin(), windowed.err.end(), '\n'), 1) << windowed.err;
    EXPECT_NE(windowed.err.find("no display"), std::string::npos) << windowed.err;
    EXPECT_NE(windowed.err.find("brixel-fight --headless --game-id N"), std::string::npos);
    EXPECT_EQ(windowed.out, "");
}

TEST(FightMain, RefusesADataDirectoryThatCannotBeWrittenInOneLine) {
    TestSupport::TempDir temp;
    // Below a plain file no folder can be made, whoever runs the test.
    std::ofstream(temp.Path() / "file") << "x";
    const std::string folder = (temp.Path() / "file" / "data").string();
    const FightCommandRun run = RunFight({"--headless", "--game-id", "1", "--data-dir", folder});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("cannot create the data directory " + folder), std::string::npos);
    EXPECT_EQ(run.out, "");
}

TEST(FightMain, WithoutAKeyAsksForOneAsAUsageProblem) {
    TestSupport::TempDir temp;
    unsetenv("BRIXGM_SECRET_KEY");
    const FightCommandRun run =
        RunFight({"--headless", "--game-id", "1", "--data-dir", temp.Path().string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("BRIXGM_SECRET_KEY"), std::string::npos);

    const FightCommandRun unreadable =
        RunFight({"--headless", "--game-id", "1", "--data-dir", temp.Path().string(),
                  "--secret-key-file", (temp.Path() / "absent.key").string()});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_NE(unreadable.err.find("cannot read the secret key file"), std::string::npos);
}

}  // namespace
