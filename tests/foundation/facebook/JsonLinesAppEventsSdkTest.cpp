/*
 * Runs the bridge with no SDK set, so its default one writes to a JSON lines file, and reads that
 * file back. The clock is fixed first, which makes whole lines comparable, timestamps included.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/clock/UtcClock.h"
#include "foundation/facebook/BrixFacebookController.h"
#include "foundation/facebook/JsonLinesAppEventsSdk.h"
#include "support/EngineFixture.h"

namespace {

using BrixelFacebook::BrixFacebookController;
using BrixelFacebook::JsonLinesAppEventsSdk;

class JsonLinesAppEventsSdkTest : public TestSupport::EngineFixture {};

// Parses each line on its own; a line that is not valid JSON throws and fails the test.
std::vector<Engine::Json> ReadLines() {
    std::ifstream file(JsonLinesAppEventsSdk::FilePath());
    std::vector<Engine::Json> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(Engine::Json::parse(line));
    }
    return lines;
}

TEST_F(JsonLinesAppEventsSdkTest, TheDefaultSdkWritesOneLinePerActivationAndEvent) {
    Engine::UtcClock::SetFixed(
        Engine::DateTime(2026, 3, 4, 5, 6, 7, 89, Engine::DateTimeKind::Utc));
    BrixFacebookController::Initialize();
    // The byte C3 opens a two-byte UTF-8 sequence that never ends, so one replacement character is
    // expected in its place.
    BrixFacebookController::Report("ATTCustomOverlay", 0.1f,
                                   {{"Result", "Allow"}, {"Group", "caf\xC3"}, {"Count", 2}});

    std::vector<Engine::Json> lines = ReadLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], Engine::Json::parse(R"({"time":"2026-03-04T05:06:07.089Z",
        "type":"activateApp","advertiserTrackingEnabled":true})"));
    EXPECT_EQ(lines[1], Engine::Json::parse(R"({"time":"2026-03-04T05:06:07.089Z",
        "type":"appEvent","eventName":"FB_FirstOpen","valueToSum":null,"parameters":null})"));
    // Widened to double, 0.1f is about 0.1000000015, so this holds only if the value is written in
    // its short decimal form.
    EXPECT_EQ(lines[2]["valueToSum"], 0.1);
    // Invalid UTF-8 from outside is replaced, not a reason to lose the event.
    EXPECT_EQ(lines[2]["parameters"],
              Engine::Json::parse(R"({"Result":"Allow","Group":"caf\ufffd","Count":2})"));
    EXPECT_EQ(logs.Count(Engine::LogChannel::Info, "App event {"), 3u);
}

}  // namespace
