/*
 * Checks the text and channel of log lines by capturing them while a BrixLog writes. Two filters
 * are at work: each logger's own threshold and the shared debug switch.
 */
#include <gtest/gtest.h>

#include "engine/log/LogCapture.h"
#include "foundation/log/BrixLog.h"

namespace {

using BrixelLog::BrixLog;
using BrixelLog::DebugLevels;
using Engine::LogChannel;

// An empty component name drops the brackets altogether, and a missing method name leaves only the
// colon: "[BrixGm] : Started" against ": Broken".
TEST(BrixLog, LinesCarryTheComponentAndPrefix) {
    EXPECT_EQ(BrixLog("BrixGm", DebugLevels::Debug).ComponentName(), "[BrixGm] ");
    EXPECT_EQ(BrixLog("", DebugLevels::Debug).ComponentName(), "");

    BrixLog::IsDebugModeOn = true;
    Engine::LogCapture logs;
    BrixLog("BrixGm", DebugLevels::Debug).Info("Started", "Initialize");
    BrixLog("BrixGm", DebugLevels::Debug).Info("Started");
    BrixLog("", DebugLevels::Debug).Error("Broken");
    ASSERT_EQ(logs.Lines().size(), 3u);
    EXPECT_EQ(logs.Lines()[0].text, "[BrixGm] [Initialize]: Started");
    EXPECT_EQ(logs.Lines()[1].text, "[BrixGm] : Started");
    EXPECT_EQ(logs.Lines()[2].text, ": Broken");
}

// Eight calls give six lines. Debug lies below the Info threshold and is dropped, while Info,
// equal to it, passes; None prints nothing even through ShowLog. Special shares the Error channel,
// and Debug goes out as a warning marked "[DEBUG]".
TEST(BrixLog, LevelsMapToEngineChannelsAboveTheThreshold) {
    BrixLog::IsDebugModeOn = true;
    Engine::LogCapture logs;
    BrixLog log("X", DebugLevels::Info);
    log.Debug("d");
    log.Info("i");
    log.Warning("w");
    log.Error("e");
    log.ShowLog("x", DebugLevels::Exception, "");
    log.ShowLog("s", DebugLevels::Special, "");
    log.ShowLog("n", DebugLevels::None, "");
    log.ShowLog("dbg", DebugLevels::Debug, "");  // ShowLog ignores the threshold
    std::vector<std::pair<LogChannel, std::string>> expected = {
        {LogChannel::Info, "[X] : i"},  {LogChannel::Warning, "[X] : w"},
        {LogChannel::Error, "[X] : e"}, {LogChannel::Exception, "[X] : x"},
        {LogChannel::Error, "[X] : s"}, {LogChannel::Warning, "[DEBUG] [X] : dbg"},
    };
    // Stops the test on a wrong count, so the loop cannot index past the captured lines.
    ASSERT_EQ(logs.Lines().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(logs.Lines()[i].channel, expected[i].first) << i;
        EXPECT_EQ(logs.Lines()[i].text, expected[i].second) << i;
    }
}

TEST(BrixLog, TheSwitchGatesDebugAndInfoLinesOnly) {
    Engine::LogCapture logs;
    BrixLog log("X", DebugLevels::Debug);
    log.Debug("hidden");
    log.Info("hidden");
    log.Warning("w");
    log.Error("e");
    EXPECT_FALSE(log.WillPrint(DebugLevels::Info));
    EXPECT_TRUE(log.WillPrint(DebugLevels::Error));
    // None is refused even though it equals the logger's threshold.
    EXPECT_FALSE(BrixLog("Y", DebugLevels::None).WillPrint(DebugLevels::None));
    ASSERT_EQ(logs.Lines().size(), 2u);
    EXPECT_EQ(logs.Lines()[0].text, "[X] : w");
    EXPECT_EQ(logs.Lines()[1].text, "[X] : e");
}

}  // namespace
