/*
 * Runs a real HTTP server on a thread inside the test process, so tests can send it requests and
 * then check replies, log lines and database rows. Construction goes from the temporary directory
 * through database, storage, service and server to the bound port and the running thread;
 * destruction stops the server and joins that thread before anything else goes. The form builders
 * stack: the common fields come first, handshake or player fields are appended, and the whole is
 * encoded and posted. The log is shared between the server and the test under a mutex.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameCatalog.h"
#include "GmService.h"
#include "HttpServer.h"
#include "Storage.h"
#include "TestStore.h"
#include "support/TempDir.h"

namespace ServerTests {

using Form = std::vector<std::pair<std::string, std::string>>;

// These ids and keys repeat the ones in TestGames and must change together with them.
inline constexpr std::int64_t GameWithExtras = 1001;
inline constexpr std::int64_t PlainGame = 1002;
inline constexpr const char* GameWithExtrasKey = "first-secret";
inline constexpr const char* PlainGameKey = "second-secret";

// Two games: one with every optional member of the games file, one bare.
inline constexpr const char* TestGames = R"json({
  "games": [
    {
      "gameId": 1001,
      "secretKey": "first-secret",
      "minClientVersion": 1.4,
      "gameSettings": {"appStoreId": "com.example.fight", "trackProgress": true,
                       "liveTuneEnabled": true, "legacyMarketingEnabled": true},
      "remoteSettings": {"idfaAuthorizationInterval": 5, "idfaAuthorizationDesc": "Hi"},
      "qualitySetting": 7,
      "abTest": {"id": 7, "groupCount": 2}
    },
    {"gameId": 1002, "secretKey": "second-secret"}
  ]
})json";

struct Reply {
    int status = 0;
    std::string body;
    nlohmann::json json;  // discarded when the body is not JSON

    // The lookup throws unless json is an object, so it needs a reply with a JSON object; 999
    // marks an object without the member.
    int Code() const { return json.value("ServerReturnCode", 999); }
};

// A real gm-server on a free loopback port with its own database: an SQLite
// file, or with GM_TEST_STORE=postgres a database in the test cluster.
class ServerHarness {
public:
    // Port 0 lets the system pick a free port. Bind returns it before the thread starts, so Port()
    // is valid as soon as the constructor ends.
    explicit ServerHarness(const GmServer::HttpLimits& limits = {})
        : store(TestDatabase::FromEnvironment(), temp.Path()),
          _games(GmServer::GameCatalog::Parse(TestGames)),
          _storage(OpenStorage(store)),
          _service(_games, *_storage),
          _server(_service, limits, [this](std::string_view line) { Remember(line); }),
          _port(_server.Bind("127.0.0.1", 0)),
          _thread([this] { _server.Run(); }) {}

    // Stop makes Run return, without which join would wait for ever. Both happen before any member
    // is destroyed, so the thread never sees a dead service or storage.
    ~ServerHarness() {
        _server.Stop();
        _thread.join();
    }

    // The fields as an application/x-www-form-urlencoded body.
    static std::string Encode(const Form& form);

    Reply PostRaw(const std::string& path, const std::string& body,
                  const std::string& contentType = "application/x-www-form-urlencoded");

    Reply Post(const std::string& path, const Form& fields) {
        return PostRaw(path, Encode(fields));
    }

    static Form Common(std::int64_t gameId = GameWithExtras,
                       const std::string& key = GameWithExtrasKey) {
        return {
            {"clientApiVersion", "1.2"}, {"secretKey", key}, {"gameId", std::to_string(gameId)}};
    }

    static Form HandshakeForm(const std::string& deviceId, std::int64_t gameId = GameWithExtras,
                              const std::string& key = GameWithExtrasKey) {
        Form form = Common(gameId, key);
        form.insert(form.end(), {{"platform", "2"},
                                 {"environment", "3"},
                                 {"deviceId", deviceId},
                                 {"userAge", "0"},
                                 {"lang", "English"},
                                 {"deviceModel", "Desktop"},
                                 {"deviceOs", "Linux 6.1"},
                                 {"clientVersion", "1.4"},
                                 {"refSource", "NotIntegrated"},
                                 {"adjustId", "NotIntegrated"}});
        return form;
    }

    // Handshakes the device and returns its player id.
    std::int64_t Handshake(const std::string& deviceId, std::int64_t gameId = GameWithExtras,
                           const std::string& key = GameWithExtrasKey) {
        // A refused handshake has no playerId, so at() throws here and no made-up id reaches the
        // test.
        return Post("/initialize", HandshakeForm(deviceId, gameId, key))
            .json.at("playerId")
            .get<std::int64_t>();
    }

    // Carries the id and key of GameWithExtras, so it suits players of that game only.
    static Form PlayerForm(std::int64_t playerId, Form fields) {
        Form form = Common();
        form.emplace_back("playerId", std::to_string(playerId));
        form.insert(form.end(), fields.begin(), fields.end());
        return form;
    }

    // Reads the database as any other process would: a second connection.
    std::vector<std::vector<std::string>> Query(const std::string& sql) const;
    std::int64_t Count(const std::string& table) const;
    int Port() const { return _port; }
    // The lines the server has logged so far.
    std::vector<std::string> LogLines() const {
        // The copy is made under the lock, so a test can walk through it while the server goes on
        // logging.
        std::lock_guard lock(_logMutex);
        return _log;
    }
    GmServer::HttpServer& Server() { return _server; }

    // Members are built in the order declared here and destroyed in reverse. The directory must
    // therefore come before the database in it, and both before _storage.
    TestSupport::TempDir temp;
    TestDatabase store;

private:
    void Remember(std::string_view line) {
        std::lock_guard lock(_logMutex);
        // Stores a copy of the text, since the view need not outlive the callback.
        _log.emplace_back(line);
    }

    mutable std::mutex _logMutex;
    std::vector<std::string> _log;
    GmServer::GameCatalog _games;
    std::unique_ptr<GmServer::Storage> _storage;
    GmServer::GmService _service;
    GmServer::HttpServer _server;
    int _port;
    // Stays last: the thread uses _server at once, and through it the service, storage and log.
    std::thread _thread;
};

}  // namespace ServerTests
