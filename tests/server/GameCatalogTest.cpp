/*
 * Checks how the list of games is parsed from JSON, looked up by id and refused when a member is
 * wrong. Parse works on text and Load on a file, and both report faults as std::runtime_error. The
 * tests look into the message as well, because it has to lead the person editing the file to the
 * faulty member, game or path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "GameCatalog.h"
#include "ServerHarness.h"
#include "support/TempDir.h"

namespace {

using GmServer::GameCatalog;

TEST(GameCatalog, ReadsEveryMemberOfAGame) {
    const GameCatalog catalog = GameCatalog::Parse(ServerTests::TestGames);
    ASSERT_EQ(catalog.Size(), 2u);
    const GmServer::GameConfig* game = catalog.Find(1001);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->SecretKeyMatches("first-secret"));
    // A key that lacks just its last letter must fail, so a matching prefix is not enough.
    EXPECT_FALSE(game->SecretKeyMatches("first-secre"));
    EXPECT_FALSE(game->SecretKeyMatches(""));
    EXPECT_EQ(game->qualitySetting, 7);
    ASSERT_TRUE(game->abTest);
    EXPECT_EQ(game->abTest->id, 7);
    EXPECT_EQ(game->abTest->groupCount, 2);
    // The members in the order the client declares them, every flag spelled out.
    EXPECT_EQ(game->gameSettingsJson,
              R"({"minClientVersion":1.4,"appStoreId":"com.example.fight","trackProgress":true,)"
              R"("pushEnabled":false,"liveTuneEnabled":true,"subscriptionEnabled":false,)"
              R"("leaderboardEnabled":false,"legacyMarketingEnabled":true})");
    EXPECT_EQ(catalog.Find(1003), nullptr);
}

TEST(GameCatalog, ExampleFileLoads) {
    const GameCatalog catalog = GameCatalog::Load(GM_SERVER_SOURCE_DIR "/games.example.json");
    EXPECT_GE(catalog.Size(), 1u);
}

TEST(GameCatalog, RefusesFaultyFilesNamingTheFault) {
    // The inner braces make an array with one game in it, which is the shape the parser expects
    // under "games".
    const auto games = [](const nlohmann::json& game) {
        return nlohmann::json{{"games", {game}}}.dump();
    };
    const nlohmann::json good = {{"gameId", 5}, {"secretKey", "k"}};
    // Starts from a game that is valid by itself and adds or replaces one member, so the refusal
    // can be put down to that member.
    const auto with = [&](const std::string& name, const nlohmann::json& value) {
        nlohmann::json game = good;
        game[name] = value;
        return games(game);
    };
    struct Case {
        std::string text;
        std::string message;
    };
    // Each message is a fragment that must occur in the error. Member names are matched exactly,
    // so a misspelling or a wrong letter case is refused instead of being ignored. The version
    // number belongs beside gameId, not inside gameSettings, and has its own message for that. The
    // last case lists the same valid game twice.
    const std::vector<Case> cases = {
        {"{", "not valid JSON"},
        {R"({"games":[]})", "non-empty array"},
        {R"([{"gameId":5}])", "non-empty array"},
        {with("gameId", 0), "\"gameId\" must be between 1"},
        {with("gameId", "5"), "\"gameId\" must be an integer"},
        {with("secretKey", ""), "\"secretKey\" must be a non-empty string"},
        {games({{"gameId", 5}}), "\"secretKey\" must be a non-empty string"},
        {with("gameSetings", nlohmann::json::object()), "member \"gameSetings\" is unknown"},
        {with("gameSettings", {{"trackprogress", true}}), "\"trackprogress\" is unknown"},
        {with("gameSettings", {{"trackProgress", 1}}), "\"trackProgress\" must be true or false"},
        {with("gameSettings", {{"appStoreId", 5}}), "\"appStoreId\" must be a string"},
        {with("gameSettings", {{"minClientVersion", 1}}), "belongs to the game"},
        {with("minClientVersion", "1.4"), "\"minClientVersion\" must be a number"},
        {with("remoteSettings", nlohmann::json::array()),
         "\"remoteSettings\" must be a JSON object"},
        {with("qualitySetting", 11), "\"qualitySetting\" must be between 1 and 10"},
        {with("abTest", {{"id", 7}}), "abTest: \"groupCount\" must be an integer"},
        {with("abTest", {{"id", 7}, {"groupCount", 0}}), "\"groupCount\" must be between 1"},
        {nlohmann::json{{"games", {good, good}}}.dump(), "game 5 is listed twice"},
    };
    for (const Case& c : cases) {
        try {
            GameCatalog::Parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.text << " -> " << e.what();
        }
    }
}

TEST(GameCatalog, LoadNamesTheFile) {
    TestSupport::TempDir temp;
    const auto file = temp.Path() / "games.json";
    // The game has an id but no key, so the error can name game 1 as well as the file.
    std::ofstream(file) << R"({"games":[{"gameId":1}]})";
    try {
        GameCatalog::Load(file);
        ADD_FAILURE() << "accepted a game without key";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("game 1"), std::string::npos) << e.what();
    }
    EXPECT_THROW(GameCatalog::Load(temp.Path() / "missing.json"), std::runtime_error);
}

}  // namespace
