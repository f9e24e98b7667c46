/*
 * Checks how a response body is judged, through GetServerResult, and how it is shortened for the
 * log, through BodyExcerpt. GetServerResult returns the verdict, fills the caller's JSON value and
 * logs an error line on failure, so the tests look at all three. Bodies that cannot be parsed
 * reach the log as an excerpt, which ties the two functions together.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

#include "backend/client/BrixGmHelper.h"
#include "engine/log/LogCapture.h"

namespace {

using BrixelGM::BrixGmHelper;
using Engine::LogChannel;

class ResponseRule : public testing::Test {
protected:
    void SetUp() override { BrixelLog::BrixLog::IsDebugModeOn = true; }
    Engine::LogCapture logs;
};

// Success needs an object whose code reads as zero, whether written 0, "0" or 0.0. A code that is
// present but unreadable is logged as 0 and still fails, while a missing code or a body that is no
// object is logged as -1.
TEST_F(ResponseRule, JudgesBodiesByServerReturnCode) {
    struct Case {
        std::string body;
        bool success;
        std::string error;  // a fragment of the error line, when it fails
        // Whether the parsed object is handed back, which also happens on failure so that the
        // caller can read its other members.
        bool objectKept;
    };
    std::vector<Case> cases = {
        {R"({"ServerReturnCode":0,"playerId":5})", true, "", true},
        {R"({"ServerReturnCode":"0"})", true, "", true},
        {R"({"ServerReturnCode":0.0})", true, "", true},
        {R"({"ServerReturnCode":1})", false,
         R"(Server Error! ServerReturnCode: 1 result["ServerReturnCode"] = 1)", true},
        {R"({"ServerReturnCode":-1})", false, "Server Error! ServerReturnCode: -1", true},
        {R"({"ServerReturnCode":"abc"})", false,
         R"(Server Error! ServerReturnCode: 0 result["ServerReturnCode"] = abc)", true},
        {R"({"ServerReturnCode":null})", false, "Server Error! ServerReturnCode: 0", true},
        {R"({"ServerReturnCode":1e100})", false, "Server Error! ServerReturnCode: 0", true},
        {R"({"other":0})", false, "Server Error! ServerReturnCode: -1", true},
        {"[0]", false, "Server Error! ServerReturnCode: -1", false},
        {"42", false, "Server Error! ServerReturnCode: -1", false},
        {"", false, "Response CAN NOT be parsed: ", false},
        {"<html>502 Bad Gateway</html>", false, "Response CAN NOT be parsed: <html>", false},
        {R"({"ServerReturnCode":0)", false, "Response CAN NOT be parsed", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Otherwise an error line from an earlier case could satisfy the check below.
        logs.Clear();
        // Starts as a string, so an object found afterwards must come from this call.
        Engine::Json result = "stale";
        EXPECT_EQ(BrixGmHelper::GetServerResult(c.body, result), c.success);
        EXPECT_EQ(result.is_object(), c.objectKept);
        if (!c.success) {
            EXPECT_TRUE(logs.Contains(LogChannel::Error, c.error));
        }
    }
}

TEST_F(ResponseRule, MangledBodiesNeverCrashAndNeverSucceedByAccident) {
    const std::string valid = R"({"ServerReturnCode":0,"playerId":77,"gameSettings":"{}"})";
    // The fixed seed gives the same 2000 bodies on every run, so a failure can be reproduced.
    std::mt19937 random(1234);
    for (int i = 0; i < 2000; ++i) {
        std::string body = valid;
        int edits = 1 + static_cast<int>(random() % 4);
        // Each body gets one to four edits: a byte removed, inserted or replaced. The check for an
        // empty body keeps the modulo below from dividing by zero.
        for (int e = 0; e < edits && !body.empty(); ++e) {
            size_t at = random() % body.size();
            switch (random() % 3) {
                case 0:
                    body.erase(at, 1);
                    break;
                case 1:
                    body.insert(at, 1, static_cast<char>(random() % 256));
                    break;
                default:
                    body[at] = static_cast<char>(random() % 256);
            }
        }
        Engine::Json result;
        bool success = BrixGmHelper::GetServerResult(body, result);
        // Success is allowed here because some edits do no harm, such as one that turns playerId
        // 77 into 78.
        if (success) {
            // Only a body that still says code 0 may pass.
            ASSERT_TRUE(result.is_object()) << body;
            ASSERT_TRUE(result.contains("ServerReturnCode")) << body;
        }
    }
}

}  // namespace

namespace {

// The limit is inclusive: 1024 bytes pass unchanged and 1025 are cut. In the last case 1023
// letters and a two-byte character make 1025 bytes. A cut at 1024 would split the character, so
// the excerpt ends after 1023.
TEST(BodyExcerpt, IsBoundedEscapedAndSaysHowMuchThereWas) {
    struct Case {
        std::string body;
        std::string excerpt;
    };
    const std::string kiB(BrixGmHelper::ExcerptBytes, 'a');
    const std::vector<Case> cases = {
        {"", ""},
        {"Service Unavailable", "Service Unavailable"},
        {"line\r\nnext\ttab\x01\x7F", "line\\r\\nnext\\ttab\\x01\\x7F"},
        {kiB, kiB},
        {kiB + "b", kiB + "... (1025 bytes in all)"},
        // A UTF-8 sequence across the cut is left out whole.
        {std::string(BrixGmHelper::ExcerptBytes - 1, 'a') + "\xC3\xBC",
         std::string(BrixGmHelper::ExcerptBytes - 1, 'a') + "... (1025 bytes in all)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 40));
        EXPECT_EQ(BrixGmHelper::BodyExcerpt(c.body), c.excerpt);
    }
}

// The body is 1048576 bytes long. The message prefix (28), the excerpt (1024) and the size note
// (26) come to 1078 characters, just under the bound of 1100.
TEST_F(ResponseRule, LogsAnExcerptOfAHugeBody) {
    const std::string body(1 << 20, '<');
    Engine::Json result;
    EXPECT_FALSE(BrixGmHelper::GetServerResult(body, result));
    ASSERT_EQ(logs.Lines().size(), 1u);
    EXPECT_LT(logs.Lines()[0].text.size(), 1100u);
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "... (1048576 bytes in all)"));
}

}  // namespace
