// brixel-fight --screenshot in this process: the runs that cannot give their picture
// say why, exit 1 and leave no file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/game/FightMain.h"
#include "engine/log/LogCapture.h"
#include "support/TempDir.h"

namespace {

// One failing run: a label for test messages, the command line values that vary, and a piece of
// the error log line it must leave.
struct Case {
    const char* what;
    // Where the picture goes, below the test's folder.
    const char* shot;
    // Simulated seconds, kept as text because it is passed as a command line argument.
    const char* at;
    const char* error;
};

// The first case fails late, when the fight is over before the requested second. The second asks
// for an early moment but names a folder that is never created.
TEST(ScreenshotRun, ARunThatCannotGiveItsPictureSaysWhyAndWritesNothing) {
    const std::vector<Case> cases = {
        {"the autoplayed level ends first", "shot.png", "3600",
         "brixel-fight: the 1 autoplayed levels ended before 3600 s; nothing was written to"},
        {"the folder is missing", "missing/shot.png", "0.5", "missing/shot.png"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so the existence check below cannot see a picture from the
        // case before.
        TestSupport::TempDir temp;
        Engine::LogCapture logs;
        const std::filesystem::path shot = temp.Path() / c.shot;
        const std::string data = (temp.Path() / "data").string();
        setenv("BRIXGM_SECRET_KEY", "window-test-key", 1);
        std::ostringstream out;
        std::ostringstream err;
        // The views do not own their text: data and shot must outlive the call.
        const std::vector<std::string_view> arguments = {
            "--game-id",    "1",          "--tracker-url", "http://127.0.0.1:1",
            "--data-dir",   data,         "--autoplay",    "1",
            "--seed",       "3",          "--window",      "200x200",
            "--screenshot", shot.c_str(), "--at",          c.at};
        EXPECT_EQ(BrixelFight::FightMain(arguments, out, err), 1) << c.what;
        EXPECT_TRUE(logs.Contains(Engine::LogChannel::Error, c.error)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(shot)) << c.what;
    }
}

}  // namespace
