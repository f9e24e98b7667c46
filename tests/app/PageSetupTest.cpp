/*
 * Feeds PageSetup::Parse a JSON text and a page origin, and checks the four values that come back.
 * A usable text gives an empty error with its id and key. A refused one gives an exact reason, id
 * 0 and an empty key. The origin comes back as the tracker URL in both cases.
 */
#include "app/web/PageSetup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using BrixelWeb::PageSetup;

TEST(PageSetup, ReadsTheGameAndTakesThePageOriginAsTheBackend) {
    const PageSetup setup =
        PageSetup::Parse(R"({"gameId": 1001, "secretKey": "k3y", "extra": [1, 2]})",
                         "http://192.168.1.5:8080");
    // The unknown "extra" member in the text is no reason to refuse it.
    EXPECT_EQ(setup.error, "");
    EXPECT_EQ(setup.gameId, 1001);
    EXPECT_EQ(setup.secretKey, "k3y");
    EXPECT_EQ(setup.trackerUrl, "http://192.168.1.5:8080");
}

// Whatever the server holds is refused with a reason and leaves the game at id 0 with
// no key, so the backend refuses it rather than the page guessing.
TEST(PageSetup, RefusesWhatIsNotAGameWithAKey) {
    struct Case {
        const char* name;
        std::string json;
        const char* error;
    };
    // Each text is meant to fail for one reason, since the exact message is compared. The nested
    // one is 4000 characters, under the 4096 limit, so it is refused for its content and not its
    // length. The long key is valid JSON past that limit. 4294967296 is 2 to the 32nd, which would
    // become 0 if cut to 32 bits.
    const Case cases[] = {
        {"no file", "", "the page gave no game.json"},
        {"an HTML error page", "<html>404</html>", "game.json is not a JSON object"},
        {"an array", "[1001, \"k\"]", "game.json is not a JSON object"},
        {"cut short", R"({"gameId": 1001, "secretKey": "k)", "game.json is not a JSON object"},
        {"no id", R"({"secretKey": "k"})", "game.json has no positive whole \"gameId\""},
        {"id as text", R"({"gameId": "1001", "secretKey": "k"})",
         "game.json has no positive whole \"gameId\""},
        {"id zero", R"({"gameId": 0, "secretKey": "k"})",
         "game.json has no positive whole \"gameId\""},
        {"id negative", R"({"gameId": -4, "secretKey": "k"})",
         "game.json has no positive whole \"gameId\""},
        {"id past int", R"({"gameId": 4294967296, "secretKey": "k"})",
         "game.json has no positive whole \"gameId\""},
        {"id fractional", R"({"gameId": 10.5, "secretKey": "k"})",
         "game.json has no positive whole \"gameId\""},
        {"no key", R"({"gameId": 7})", "game.json has no \"secretKey\" text"},
        {"empty key", R"({"gameId": 7, "secretKey": ""})", "game.json has no \"secretKey\" text"},
        {"key as number", R"({"gameId": 7, "secretKey": 12})",
         "game.json has no \"secretKey\" text"},
        {"deeply nested", std::string(2000, '[') + std::string(2000, ']'),
         "game.json is not a JSON object"},
        {"too long", R"({"gameId": 7, "secretKey": ")" + std::string(5000, 'k') + "\"}",
         "game.json is longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        // The cases share the same checks, so the trace tells which one failed.
        SCOPED_TRACE(c.name);
        const PageSetup setup = PageSetup::Parse(c.json, "http://localhost:8080");
        EXPECT_EQ(setup.error, c.error);
        EXPECT_EQ(setup.gameId, 0);
        EXPECT_EQ(setup.secretKey, "");
        EXPECT_EQ(setup.trackerUrl, "http://localhost:8080");
    }
}

}  // namespace
