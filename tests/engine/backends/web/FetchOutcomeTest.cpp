/*
 * Checks how the numeric end of a fetch turns into a failure kind and an error text, and how a
 * timeout in seconds becomes milliseconds. Describe takes the code, the size limit in bytes and
 * the page's own detail text. Both functions are called directly with plain values, so no fetch
 * has to run.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/backends/web/FetchOutcome.h"

using Engine::FetchOutcome;
using Engine::WebFailure;

namespace {

TEST(FetchOutcome, EachEndOfAFetchBecomesTheFailureAndTextOfTheDesktopsTransport) {
    struct Case {
        int code;
        const char* detail;
        WebFailure failure;
        std::string errorHas;  // empty: no error text at all
    };
    const Case cases[] = {
        {0, "", WebFailure::None, ""},
        {1, "TypeError: Failed to fetch", WebFailure::Other, "Failed to fetch"},
        {2, "no answer within 1500 ms", WebFailure::TimedOut, "1500 ms"},
        {3, "TypeError: network error", WebFailure::CutOff, "cut off"},
        {4, "", WebFailure::TooLarge, "Answer too large: more than 1024 bytes"},
        {5, "", WebFailure::Other, "redirects are not followed"},
        {9, "", WebFailure::Other, "unknown fetch end 9"},
        {-1, "", WebFailure::Other, "unknown fetch end -1"},
    };
    for (const Case& c : cases) {
        // The limit of 1024 matters only to the text expected for code 4. Codes outside the known
        // ones, 9 and -1 here, end as Other with the number in the text, so they are never taken
        // for success.
        const Engine::FetchFailure described = FetchOutcome::Describe(c.code, 1024, c.detail);
        EXPECT_EQ(described.failure, c.failure) << c.code;
        if (c.errorHas.empty()) {
            EXPECT_TRUE(described.error.empty()) << described.error;
        } else {
            EXPECT_NE(described.error.find(c.errorHas), std::string::npos) << described.error;
        }
    }
}

TEST(FetchOutcome, AHostileErrorTextFromThePageIsCut) {
    const std::string flood(100000, 'x');
    const Engine::FetchFailure described = FetchOutcome::Describe(1, 1024, flood);
    // The extra 200 bytes leave room for the fixed wording around the cut detail.
    EXPECT_LT(described.error.size(), FetchOutcome::MaxDetailBytes + 200);
}

// Seconds times scale times 1000: 5 at 0.01 gives 50. A timeout of 0 stays 0, while 1 at 1e-9
// would come to 0.000001 and is raised to 1.
TEST(FetchOutcome, TimeoutsAreScaledAndNeverRoundedToNone) {
    EXPECT_EQ(FetchOutcome::TimeoutMilliseconds(0, 1.0), 0.0);
    EXPECT_EQ(FetchOutcome::TimeoutMilliseconds(5, 1.0), 5000.0);
    EXPECT_EQ(FetchOutcome::TimeoutMilliseconds(5, 0.01), 50.0);
    // A scale that would make the timeout vanish still leaves one.
    EXPECT_EQ(FetchOutcome::TimeoutMilliseconds(1, 1e-9), 1.0);
}

}  // namespace
