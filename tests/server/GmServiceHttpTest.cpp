/*
 * Drives the service's reporting API over HTTP and checks both the JSON answers and the rows they
 * leave in the database. A test usually performs a handshake to get a player id, posts forms under
 * that id, then queries the store directly. The later tests cover refusals, method errors, a taken
 * port, the body limit and database failures, where the point is as much what was not stored as
 * what was answered. Answers carry a return code beside the HTTP status: zero for success,
 * positive for a refused request, and -1 when the client should retry.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>

#include <fmt/format.h>
#include <httplib.h>

#include "ServerHarness.h"
#include "StorageError.h"

namespace ServerTests {
namespace {

// Uses the wall clock, not a steady one, because the result is compared with the time the server
// reports.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Gives the text of an array with one record, the shape the progress field takes.
// ProgressJson("L001", 1, 25, 0) holds one object with stepCount 1, stepDuration 25 and status 0,
// and no recordId.
std::string ProgressJson(const std::string& step, int count, int duration, int status) {
    return nlohmann::json::array({{{"stepName", step},
                                   {"stepCount", count},
                                   {"stepDuration", duration},
                                   {"status", status}}})
        .dump();
}

// GoogleTest builds a new fixture for each test, so each one gets its own harness and the exact
// row counts below do not depend on test order.
class GmServiceHttpTest : public testing::Test {
protected:
    ServerHarness server;
};

TEST_F(GmServiceHttpTest, HandshakeGivesOnePlayerPerGameAndDevice) {
    const std::int64_t first = server.Handshake("device-a");
    EXPECT_NE(first, 0);
    EXPECT_EQ(server.Handshake("device-a"), first);
    const std::int64_t otherDevice = server.Handshake("device-b");
    const std::int64_t otherGame = server.Handshake("device-a", PlainGame, PlainGameKey);
    // Three equal-looking checks in one: if any two of the ids were the same, the set would hold
    // fewer than three.
    EXPECT_EQ((std::set<std::int64_t>{first, otherDevice, otherGame}).size(), 3u);
    // The count is 2 because this device shook hands twice in this game. Its handshake in the
    // other game belongs to another player row.
    EXPECT_EQ(server.Query("SELECT handshake_count FROM players WHERE player_id = " +
                           std::to_string(first)),
              (std::vector<std::vector<std::string>>{{"2"}}));
}

TEST_F(GmServiceHttpTest, HandshakeAnswerCarriesSettingsAsJsonText) {
    // The two clock readings bracket the request, so the server's time must fall between them,
    // ends included. Both sides must therefore use milliseconds since the epoch.
    const std::int64_t before = NowMs();
    const Reply reply = server.Post("/initialize", ServerHarness::HandshakeForm("device-a"));
    const std::int64_t after = NowMs();
    ASSERT_EQ(reply.status, 200);
    ASSERT_EQ(reply.Code(), 0);
    const nlohmann::json& answer = reply.json;
    EXPECT_TRUE(answer.at("playerId").is_number_integer());

    // The settings are JSON text inside a JSON string, so they need a second parse. Sending a
    // nested object instead would fail here even with the same content.
    ASSERT_TRUE(answer.at("gameSettings").is_string());
    const auto settings = nlohmann::json::parse(answer["gameSettings"].get<std::string>());
    // Compared as float, since 1.4 has no exact binary form and the float and double nearest to it
    // differ.
    EXPECT_FLOAT_EQ(settings.at("minClientVersion").get<float>(), 1.4f);
    EXPECT_EQ(settings.at("appStoreId"), "com.example.fight");
    EXPECT_EQ(settings.at("trackProgress"), true);
    EXPECT_EQ(settings.at("liveTuneEnabled"), true);
    EXPECT_EQ(settings.at("legacyMarketingEnabled"), true);
    // The client reads a missing flag as false; the answer says so outright.
    EXPECT_EQ(settings.at("pushEnabled"), false);

    ASSERT_TRUE(answer.at("settings").is_string());
    EXPECT_EQ(nlohmann::json::parse(answer["settings"].get<std::string>()),
              (nlohmann::json{{"idfaAuthorizationInterval", 5}, {"idfaAuthorizationDesc", "Hi"}}));

    const auto serverTime = answer.at("serverTime").get<std::int64_t>();
    EXPECT_GE(serverTime, before);
    EXPECT_LE(serverTime, after);
    EXPECT_EQ(answer.at("qualitySetting"), 7);
    EXPECT_EQ(answer.at("abTestId"), 7);
    EXPECT_TRUE(answer.at("abTestGroup") == 1 || answer.at("abTestGroup") == 2);
}

TEST_F(GmServiceHttpTest, GameWithoutExtrasAnswersOnlyWhatItHas) {
    const Reply reply =
        server.Post("/initialize", ServerHarness::HandshakeForm("d", PlainGame, PlainGameKey));
    ASSERT_EQ(reply.Code(), 0);
    EXPECT_FALSE(reply.json.contains("abTestId"));
    EXPECT_FALSE(reply.json.contains("abTestGroup"));
    EXPECT_FALSE(reply.json.contains("qualitySetting"));
    // Without "settings" the client would never report its remote settings ready.
    EXPECT_EQ(reply.json.at("settings"), "{}");
    // Settings this game does not define still appear here, with 0 or false, while the optional
    // top-level fields above are left out altogether.
    const auto settings = nlohmann::json::parse(reply.json.at("gameSettings").get<std::string>());
    EXPECT_EQ(settings.at("minClientVersion"), 0);
    EXPECT_EQ(settings.at("trackProgress"), false);
}

TEST_F(GmServiceHttpTest, AbGroupsAreStablePerPlayerAndSpreadOverGroups) {
    std::map<std::string, nlohmann::json> groups;
    for (const std::string device : {"d1", "d2", "d3", "d4"}) {
        groups[device] =
            server.Post("/initialize", ServerHarness::HandshakeForm(device)).json.at("abTestGroup");
    }
    // Every device shakes hands a second time and must get the group it was given the first time.
    for (const auto& [device, group] : groups) {
        EXPECT_EQ(
            server.Post("/initialize", ServerHarness::HandshakeForm(device)).json.at("abTestGroup"),
            group);
    }
    std::set<int> distinct;
    for (const auto& [device, group] : groups) {
        distinct.insert(group.get<int>());
    }
    // Both groups must turn up among just four devices. With a fair random draw all four would
    // share a group in 2 of 16 runs, so this check relies on the assignment being fixed for these
    // players.
    EXPECT_EQ(distinct, (std::set<int>{1, 2}));
}

// All eight threads race to create the same player. The handshake has to find or create the row as
// one step; a separate lookup and insert could let two threads both see no player.
TEST_F(GmServiceHttpTest, ConcurrentHandshakesOfOneDeviceShareOnePlayer) {
    std::vector<std::int64_t> ids(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // its own element, so the vector needs no lock, and it is read after the joins.
        threads.emplace_back([&, i] { ids[i] = server.Handshake("same-device"); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(std::set<std::int64_t>(ids.begin(), ids.end()).size(), 1u);
    // Counting rows as well catches a duplicate player that no answer happened to name.
    EXPECT_EQ(server.Count("players"), 1);
}

TEST_F(GmServiceHttpTest, SecretKeyNeverReachesTheDatabase) {
    if (server.store.StoreKind() != StoreKind::Sqlite) {
        GTEST_SKIP() << "reads the SQLite file's bytes";
    }
    server.Handshake("device-a");
    server.Handshake("device-b", PlainGame, PlainGameKey);
    // In write-ahead mode SQLite keeps recent changes in the -wal file until a checkpoint, so
    // looking at the main file alone could miss what the handshakes just wrote.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream file(server.store.Location() + suffix, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), {});
        EXPECT_EQ(bytes.find(GameWithExtrasKey), std::string::npos) << suffix;
        EXPECT_EQ(bytes.find(PlainGameKey), std::string::npos) << suffix;
    }
}

TEST_F(GmServiceHttpTest, ProgressTalliesAccumulatePerStepNameAndStatus) {
    const std::int64_t player = server.Handshake("device-a");
    const nlohmann::json batch = nlohmann::json::array({
        {{"stepName", "GameStart"}, {"stepCount", 1}, {"stepDuration", 12}, {"status", 1}},
        {{"stepName", "L001"}, {"stepCount", 2}, {"stepDuration", 40}, {"status", 0}},
    });
    ASSERT_EQ(server
                  .Post("/updatePlayerProgress",
                        ServerHarness::PlayerForm(player, {{"progress", batch.dump()}}))
                  .Code(),
              0);
    ASSERT_EQ(
        server
            .Post("/updatePlayerProgress",
                  ServerHarness::PlayerForm(player, {{"progress", ProgressJson("L001", 1, 25, 0)}}))
            .Code(),
        0);
    ASSERT_EQ(
        server
            .Post("/updatePlayerProgress",
                  ServerHarness::PlayerForm(player, {{"progress", ProgressJson("L001", 1, 31, 1)}}))
            .Code(),
        0);
    // Tallies are kept per step name and status. L001 with status 0 adds up to 2 + 1 = 3 steps and
    // 40 + 25 = 65 seconds, while its single report with status 1 stays in a row of its own.
    EXPECT_EQ(
        server.Query("SELECT step_name, status, step_count, step_duration_s FROM "
                     "progress_tallies ORDER BY step_name, status"),
        (std::vector<std::vector<std::string>>{
            {"GameStart", "1", "1", "12"}, {"L001", "0", "3", "65"}, {"L001", "1", "1", "31"}}));
    // An empty batch is nothing to take, not an error.
    EXPECT_EQ(
        server
            .Post("/updatePlayerProgress", ServerHarness::PlayerForm(player, {{"progress", "[]"}}))
            .Code(),
        0);
}

// A device that was killed after the service stored a batch and before it forgot
// the batch sends it again: each record id counts once per player.
TEST_F(GmServiceHttpTest, ARecordIdCountsOncePerPlayer) {
    const std::int64_t player = server.Handshake("device-a");
    const std::int64_t other = server.Handshake("device-b");
    // The duration is the same 10 in every record, so the stored sum shows how many records were
    // counted, and the differing counts show which ones.
    const auto record = [](const std::string& id, int count) {
        return nlohmann::json{{"stepName", "L001"},
                              {"stepCount", count},
                              {"stepDuration", 10},
                              {"status", 1},
                              {"recordId", id}};
    };
    const auto send = [&](std::int64_t who, const nlohmann::json& batch) {
        return server
            .Post("/updatePlayerProgress",
                  ServerHarness::PlayerForm(who, {{"progress", batch.dump()}}))
            .Code();
    };
    // Sent twice by the first player and later once by the other, who must have it counted in full
    // although the ids are the same.
    const nlohmann::json first = nlohmann::json::array({record("a1", 1), record("a2", 2)});
    EXPECT_EQ(send(player, first), 0);
    EXPECT_EQ(send(player, first), 0);  // the repeat is accepted and adds nothing
    // A repeat inside one batch, beside a new record and one without an id.
    nlohmann::json mixed =
        nlohmann::json::array({record("a2", 2), record("a3", 4), record("a3", 4)});
    // ProgressJson returns an array, so its one element is taken out. Having no record id, it
    // cannot be recognized as a repeat and is always counted.
    mixed.push_back(nlohmann::json::parse(ProgressJson("L001", 8, 10, 1))[0]);
    EXPECT_EQ(send(player, mixed), 0);
    EXPECT_EQ(send(other, first), 0);  // ids belong to their device
    // For the first player the sum is 1 + 2 from the first batch, nothing from its repeat, then 4
    // for a3 once and 8 for the record without an id: 15. Four counted records of 10 seconds make
    // 40. The other player has 1 + 2 = 3 and 20 seconds.
    EXPECT_EQ(server.Query("SELECT player_id, step_count, step_duration_s FROM progress_tallies "
                           "ORDER BY player_id"),
              (std::vector<std::vector<std::string>>{{std::to_string(player), "15", "40"},
                                                     {std::to_string(other), "3", "20"}}));
}

// Each reporting path stores what it was sent, readable by another process.
TEST_F(GmServiceHttpTest, ReportsAreStored) {
    const std::int64_t player = server.Handshake("device-a");
    const std::string id = std::to_string(player);
    struct Case {
        std::string path;
        Form fields;
        std::string query;
        std::vector<std::string> row;
    };
    // Both session cases write to the same table, so their queries split on whether impression
    // data is present; otherwise the second would also find the first one's row. The impression
    // text must come back byte for byte, not parsed and written anew, and a database null reads as
    // "NULL".
    const std::vector<Case> cases = {
        {"/updateSession",
         {{"duration", "124"},
          {"rewardedWatched", "1"},
          {"interstitialWatched", "0"},
          {"bannerWatched", "2"}},
         "SELECT duration_s, rewarded_watched, interstitial_watched, banner_watched, "
         "impression_data FROM sessions WHERE impression_data IS NULL",
         {"124", "1", "0", "2", "NULL"}},
        {"/updateSession",
         {{"duration", "30"},
          {"impressionData",
           R"({"impressionDataList":[{"n":"NaN","g":null,"f":"Banner","c":2,"r":0.0,"v":null}]})"}},
         "SELECT duration_s, impression_data FROM sessions WHERE impression_data IS NOT NULL",
         {"30",
          R"({"impressionDataList":[{"n":"NaN","g":null,"f":"Banner","c":2,"r":0.0,"v":null}]})"}},
        {"/payment",
         {{"isSubscription", "0"},
          {"receipt", "receipt-1"},
          {"price", "0.99"},
          {"currency", "EUR"},
          {"userInitiated", "1"}},
         "SELECT is_subscription, receipt, price, currency, user_initiated FROM payments",
         {"0", "receipt-1", "0.99", "EUR", "1"}},
        {"/updatePlayerPushAttributes",
         {{"pushToken", "token-1"}},
         "SELECT push_token FROM push_tokens WHERE player_id = " + id,
         {"token-1"}},
        {"/updatePlayerAbTestAttributes",
         {{"abTestId", "7"}, {"abTestGroup", "2"}},
         "SELECT ab_test_id, ab_test_group FROM ab_test_attributes WHERE player_id = " + id,
         {"7", "2"}},
        {"/updatePlayerAdvertiserId",
         {{"advertiserId", "ad-1"}},
         "SELECT advertiser_id FROM advertiser_ids WHERE player_id = " + id,
         {"ad-1"}},
    };
    for (const Case& c : cases) {
        const Reply reply = server.Post(c.path, ServerHarness::PlayerForm(player, c.fields));
        EXPECT_EQ(reply.status, 200) << c.path;
        EXPECT_EQ(reply.Code(), 0) << c.path << " " << reply.body;
        // The whole result is compared with one row, so a report stored twice fails as well as one
        // stored wrongly.
        EXPECT_EQ(server.Query(c.query), (std::vector<std::vector<std::string>>{c.row})) << c.path;
    }

    // Performance reports are not tied to a player: the form starts from the common fields and
    // carries no player id, and the row is found under the game. An initial rate of -1 is accepted
    // and stored as sent.
    Form performance = ServerHarness::Common();
    performance.insert(performance.end(), {{"deviceModel", "Desktop"},
                                           {"deviceOs", "Linux"},
                                           {"qualitySetting", "6"},
                                           {"initialFps", "-1"},
                                           {"finalFps", "58"}});
    EXPECT_EQ(server.Post("/performance", performance).Code(), 0);
    EXPECT_EQ(server.Query("SELECT game_id, device_model, quality_setting, initial_fps, final_fps "
                           "FROM performance_reports"),
              (std::vector<std::vector<std::string>>{{"1001", "Desktop", "6", "-1", "58"}}));
}

// Two identical payments, receipt included, must still get different ids. The price and currency
// are optional and become database nulls when left out, not zero or empty text.
TEST_F(GmServiceHttpTest, PaymentAnswerNamesThePayment) {
    const std::int64_t player = server.Handshake("device-a");
    const Form fields = {{"isSubscription", "1"}, {"receipt", "r"}, {"userInitiated", "0"}};
    const Reply first = server.Post("/payment", ServerHarness::PlayerForm(player, fields));
    const Reply second = server.Post("/payment", ServerHarness::PlayerForm(player, fields));
    ASSERT_EQ(first.Code(), 0);
    EXPECT_NE(first.json.at("paymentId"), second.json.at("paymentId"));
    // Without an ORDER BY either row may come back, which does not matter since both were sent
    // with the same fields.
    EXPECT_EQ(server.Query("SELECT price, currency FROM payments LIMIT 1"),
              (std::vector<std::vector<std::string>>{{"NULL", "NULL"}}));
}

// Takes the form by value, so the caller's copy stays whole and one valid handshake can serve as
// the base of many broken ones. Every field of that name goes, and a name that is not there
// changes nothing.
Form Without(Form form, const std::string& name) {
    std::erase_if(form, [&](const auto& field) { return field.first == name; });
    return form;
}

// Removing the old field first keeps the name from appearing twice, which the service refuses on
// its own account. The new value lands at the end, and a field that was absent is simply added.
Form With(Form form, const std::string& name, const std::string& value) {
    form = Without(std::move(form), name);
    form.emplace_back(name, value);
    return form;
}

// Every refusal is a JSON error with a non-zero code and stores nothing.
TEST_F(GmServiceHttpTest, BadRequestsAreRefusedWithJsonErrors) {
    const std::int64_t player = server.Handshake("device-a");
    const std::int64_t otherGamesPlayer = server.Handshake("device-a", PlainGame, PlainGameKey);
    const Form handshake = ServerHarness::HandshakeForm("device-new");
    const auto progress = [&](const std::string& json) {
        return ServerHarness::PlayerForm(player, {{"progress", json}});
    };
    struct Case {
        std::string name;
        std::string path;
        // Holds the encoded text rather than a form, so that cases can send what the encoder would
        // not produce, such as the cut-off escape "%E".
        std::string body;
        int status;
        int code;
        std::string contentType = "application/x-www-form-urlencoded";
    };
    const auto encode = ServerHarness::Encode;
    // Most cases change one thing in an otherwise valid request, so the refusal can be put down to
    // that change. Malformed fields give 400 with code 1; an unknown game and a wrong key both
    // give 403 but codes 2 and 3. A player of another game gets the same 404 and code 4 as one who
    // does not exist, so the answer does not tell them apart.
    const std::vector<Case> cases = {
        {"unknown game", "/initialize", encode(With(handshake, "gameId", "999")), 403, 2},
        {"wrong key", "/initialize", encode(With(handshake, "secretKey", "first-secreT")), 403, 3},
        {"empty key", "/initialize", encode(With(handshake, "secretKey", "")), 403, 3},
        {"other game's key", "/initialize", encode(With(handshake, "secretKey", PlainGameKey)), 403,
         3},
        {"missing key", "/initialize", encode(Without(handshake, "secretKey")), 400, 1},
        {"missing game id", "/initialize", encode(Without(handshake, "gameId")), 400, 1},
        {"game id not a number", "/initialize", encode(With(handshake, "gameId", "10O1")), 400, 1},
        {"missing api version", "/initialize", encode(Without(handshake, "clientApiVersion")), 400,
         1},
        {"missing device id", "/initialize", encode(Without(handshake, "deviceId")), 400, 1},
        {"empty device id", "/initialize", encode(With(handshake, "deviceId", "")), 400, 1},
        {"platform not a number", "/initialize", encode(With(handshake, "platform", "two")), 400,
         1},
        {"client version not decimal", "/initialize",
         encode(With(handshake, "clientVersion", "1,4")), 400, 1},
        {"field twice", "/initialize", encode(handshake) + "&deviceId=again", 400, 1},
        {"broken encoding", "/initialize", encode(handshake) + "&lang=%E", 400, 1},
        {"unknown player", "/updatePlayerPushAttributes",
         encode(ServerHarness::PlayerForm(player + 100, {{"pushToken", "t"}})), 404, 4},
        {"player of another game", "/updatePlayerPushAttributes",
         encode(ServerHarness::PlayerForm(otherGamesPlayer, {{"pushToken", "t"}})), 404, 4},
        {"player id zero", "/updatePlayerAdvertiserId",
         encode(ServerHarness::PlayerForm(0, {{"advertiserId", "a"}})), 400, 1},
        {"empty push token", "/updatePlayerPushAttributes",
         encode(ServerHarness::PlayerForm(player, {{"pushToken", ""}})), 400, 1},
        {"progress not JSON", "/updatePlayerProgress", encode(progress("[{")), 400, 1},
        {"progress not an array", "/updatePlayerProgress",
         encode(progress(R"({"ProgressList":[]})")), 400, 1},
        {"progress record without status", "/updatePlayerProgress",
         encode(progress(R"([{"stepName":"L001","stepCount":1,"stepDuration":3}])")), 400, 1},
        {"progress count negative", "/updatePlayerProgress",
         encode(progress(ProgressJson("L001", -1, 3, 1))), 400, 1},
        {"progress duration fractional", "/updatePlayerProgress",
         encode(progress(R"([{"stepName":"L001","stepCount":1,"stepDuration":3.5,"status":1}])")),
         400, 1},
        {"progress record id a number", "/updatePlayerProgress",
         encode(progress(R"([{"stepName":"L001","stepCount":1,"stepDuration":3,"status":1,)"
                         R"("recordId":7}])")),
         400, 1},
        {"progress record id empty", "/updatePlayerProgress",
         encode(progress(R"([{"stepName":"L001","stepCount":1,"stepDuration":3,"status":1,)"
                         R"("recordId":""}])")),
         400, 1},
        {"progress record id too long", "/updatePlayerProgress",
         encode(progress(R"([{"stepName":"L001","stepCount":1,"stepDuration":3,"status":1,)"
                         R"("recordId":")" +
                         std::string(65, 'a') + R"("}])")),
         400, 1},
        {"progress record id with a quote", "/updatePlayerProgress",
         encode(progress(R"([{"stepName":"L001","stepCount":1,"stepDuration":3,"status":1,)"
                         R"("recordId":"a'1"}])")),
         400, 1},
        {"one bad record spoils the batch", "/updatePlayerProgress",
         encode(progress(R"([{"stepName":"L001","stepCount":1,"stepDuration":3,"status":1},)"
                         R"({"stepName":"","stepCount":1,"stepDuration":3,"status":1}])")),
         400, 1},
        {"session with both forms", "/updateSession",
         encode(ServerHarness::PlayerForm(player, {{"duration", "3"},
                                                   {"rewardedWatched", "0"},
                                                   {"interstitialWatched", "0"},
                                                   {"bannerWatched", "0"},
                                                   {"impressionData", "{}"}})),
         400, 1},
        {"session with one count missing", "/updateSession",
         encode(ServerHarness::PlayerForm(
             player, {{"duration", "3"}, {"rewardedWatched", "0"}, {"bannerWatched", "0"}})),
         400, 1},
        {"session impression data not JSON", "/updateSession",
         encode(ServerHarness::PlayerForm(player, {{"duration", "3"}, {"impressionData", "{"}})),
         400, 1},
        {"payment without receipt", "/payment",
         encode(
             ServerHarness::PlayerForm(player, {{"isSubscription", "0"}, {"userInitiated", "1"}})),
         400, 1},
        {"payment flag not 0 or 1", "/payment",
         encode(ServerHarness::PlayerForm(
             player, {{"isSubscription", "true"}, {"receipt", "r"}, {"userInitiated", "1"}})),
         400, 1},
        {"payment price not decimal", "/payment",
         encode(ServerHarness::PlayerForm(player, {{"isSubscription", "0"},
                                                   {"receipt", "r"},
                                                   {"price", "0,99"},
                                                   {"userInitiated", "1"}})),
         400, 1},
        {"performance without fps", "/performance",
         encode(With(ServerHarness::Common(), "deviceModel", "x")), 400, 1},
        {"unknown path", "/tracker/initialize", encode(handshake), 404, 6},
        {"not a form", "/initialize", nlohmann::json{{"gameId", 1001}}.dump(), 415, 8,
         "application/json"},
        {"oversized body", "/initialize", encode(With(handshake, "lang", std::string(70000, 'x'))),
         413, 5},
    };
    const std::vector<std::string> tables = {
        "players",         "sessions",         "payments",           "push_tokens",
        "advertiser_ids",  "progress_tallies", "ab_test_attributes", "performance_reports",
        "progress_records"};
    // The starting counts are not all zero, because the two handshakes above have already stored
    // players. Comparing before and after avoids fixed numbers.
    std::map<std::string, std::int64_t> counts;
    for (const std::string& table : tables) {
        counts[table] = server.Count(table);
    }
    for (const Case& c : cases) {
        const Reply reply = server.PostRaw(c.path, c.body, c.contentType);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(reply.Code(), c.code) << c.name << ": " << reply.body;
        // The object check has to come first: value() throws on JSON that is not an object, which
        // would end the test at the first such answer instead of reporting the case by name.
        EXPECT_TRUE(reply.json.is_object() && reply.json.value("Error", "") != "") << c.name;
    }
    // This covers the partly valid batch too: its good first record must not be stored when the
    // second is refused. Nor may a refused handshake leave a player behind for its new device.
    for (const std::string& table : tables) {
        EXPECT_EQ(server.Count(table), counts[table]) << table;
    }
}

TEST_F(GmServiceHttpTest, OtherMethodsAreRefusedWithJsonErrors) {
    // Uses the HTTP library's client directly to send GET and DELETE. Its result is empty if no
    // answer arrived, hence the assertions before each use.
    httplib::Client client("127.0.0.1", server.Port());
    const auto get = client.Get("/initialize");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);
    EXPECT_EQ(get->get_header_value("Allow"), "POST");
    EXPECT_EQ(nlohmann::json::parse(get->body).at("ServerReturnCode"), 7);
    // An unknown path is reported as such, with 404 and code 6, before the method is considered.
    const auto unknown = client.Delete("/nowhere");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(nlohmann::json::parse(unknown->body).at("ServerReturnCode"), 6);
}

TEST_F(GmServiceHttpTest, SecondServerCannotTakeTheSamePort) {
    GmServer::GameCatalog games = GmServer::GameCatalog::Parse(TestGames);
    // The second server gets its own database file, so the port is the one thing the two compete
    // for. The clash must show as an exception from Bind, not later when requests arrive.
    const auto storage = GmServer::Storage::Open((server.temp.Path() / "second.db").string(), 1);
    GmServer::GmService service(games, *storage);
    GmServer::HttpServer second(service, {});
    EXPECT_THROW(second.Bind("127.0.0.1", server.Port()), std::runtime_error);
}

TEST(GmServiceBodyLimit, BodiesUpToTheLimitAreReadAndLargerOnesRefused) {
    // Well above the HTTP library's own 8 KiB form limit, so the service's
    // limit is the one that counts.
    constexpr std::size_t Limit = 20000;
    // Built here rather than in the fixture because the limit has to be set when the harness is
    // created.
    ServerHarness server({.maxBodyBytes = Limit});
    const std::int64_t player = server.Handshake("device-a");
    // Pads an encoded form to exactly the wanted length. The push token is sent empty and the x's
    // added at the end fill it, since an empty token would be refused with 400. The size must not
    // be below the form's own length, or the unsigned subtraction would wrap to a huge count.
    const auto bodyOfSize = [&](std::size_t size) {
        std::string body =
            ServerHarness::Encode(ServerHarness::PlayerForm(player, {{"pushToken", ""}}));
        body += std::string(size - body.size(), 'x');
        return body;
    };
    // The limit itself is still allowed: 20000 bytes pass and 20001 are refused.
    EXPECT_EQ(server.PostRaw("/updatePlayerPushAttributes", bodyOfSize(Limit)).Code(), 0);
    const Reply over = server.PostRaw("/updatePlayerPushAttributes", bodyOfSize(Limit + 1));
    EXPECT_EQ(over.status, 413);
    EXPECT_EQ(over.Code(), 5);
}

// A failure on the server's side answers 503 with the negative code, apart from the positive codes
// for requests that are wrong in themselves, so a client can tell what is worth sending again.
TEST_F(GmServiceHttpTest, DatabaseFailureAsksTheClientToRetry) {
    const std::int64_t player = server.Handshake("device-a");
    // Another process breaks the database under the running service.
    server.store.Execute("DROP TABLE progress_tallies");
    const Reply reply = server.Post(
        "/updatePlayerProgress",
        ServerHarness::PlayerForm(player, {{"progress", ProgressJson("L001", 1, 3, 1)}}));
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(reply.Code(), -1);
    // The service keeps serving the paths that still work.
    EXPECT_EQ(server.Handshake("device-a"), player);
}

// Writes that arrive together share one transaction; a failing one must
// undo only itself.
TEST_F(GmServiceHttpTest, ConcurrentWriteFailsAloneWhenOthersShareItsTransaction) {
    // This player has to exist before the threads start, so that the progress posts fail because
    // of the missing table and not because of an unknown player.
    const std::int64_t player = server.Handshake("device-a");
    server.store.Execute("DROP TABLE progress_tallies");
    constexpr int Clients = 16;
    constexpr int Rounds = 10;
    // One slot per request, 160 in all. Client 3 in round 4 writes slot 3 * 10 + 4 = 34, so no two
    // threads touch the same element and no lock is needed.
    std::vector<int> codes(Clients * Rounds);
    std::vector<std::thread> threads;
    for (int client = 0; client < Clients; ++client) {
        threads.emplace_back([&, client] {
            for (int round = 0; round < Rounds; ++round) {
                // A device name used once per client and round makes each successful handshake add
                // exactly one player, which the final count depends on.
                const std::string device = fmt::format("device-{}-{}", client, round);
                // Even clients send handshakes that should succeed, odd ones send progress that
                // must fail on the dropped table. Running both kinds at once gives them the chance
                // to land in the same transaction.
                codes[static_cast<std::size_t>(client * Rounds + round)] =
                    client % 2 == 0
                        ? server.Post("/initialize", ServerHarness::HandshakeForm(device)).Code()
                        : server
                              .Post("/updatePlayerProgress",
                                    ServerHarness::PlayerForm(
                                        player, {{"progress", ProgressJson("L001", 1, 3, 1)}}))
                              .Code();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int client = 0; client < Clients; ++client) {
        for (int round = 0; round < Rounds; ++round) {
            // A handshake undone along with a failing neighbour would show up here as a code other
            // than 0, or as a missing row in the count below if it had been answered as a success.
            EXPECT_EQ(codes[static_cast<std::size_t>(client * Rounds + round)],
                      client % 2 == 0 ? 0 : -1)
                << "client " << client << ", round " << round;
        }
    }
    // The 1 is the player from the first handshake. The 8 even clients add 10 each, so 81 rows are
    // expected.
    EXPECT_EQ(server.Count("players"), 1 + Clients / 2 * Rounds);
}

}  // namespace
}  // namespace ServerTests
