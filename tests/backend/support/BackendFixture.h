#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "backend/client/BrixGm.h"
#include "backend/controller/BrixGmController.h"
#include "backend/support/ScriptedServer.h"
#include "engine/core/Scene.h"
#include "engine/web/WebClient.h"
#include "foundation/log/BrixLog.h"
#include "support/EngineFixture.h"

namespace BackendTestSupport {

// The engine on a fake clock, with the client pointed at a scripted tracker on
// loopback and its log switch on, so that tests read what it writes.
class BackendFixture : public TestSupport::EngineFixture {
protected:
    static constexpr int kGameId = 42;
    static constexpr const char* kSecretKey = "test-secret";

    BackendFixture() { PointAtTheTracker(); }

    void Relaunch() {
        EngineFixture::Relaunch();
        PointAtTheTracker();
    }

    // Runs frames until `done` holds, for at most `maxSeconds` of fake time.
    // While a request is in flight, frames run without moving the fake clock,
    // so that waiting for the network costs no game or real time.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30.0) {
        const int64_t limit = clockPtr->Nanoseconds() + static_cast<int64_t>(maxSeconds * 1e9);
        const auto realLimit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (Engine::WebClient::Instance().InFlight() > 0) {
                if (std::chrono::steady_clock::now() > realLimit) {
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                runtime->Step();
                continue;
            }
            if (clockPtr->Nanoseconds() >= limit) {
                return false;
            }
            RunFrames(1);
        }
        return true;
    }

    // The game's backend controller, with its editor fields set before it wakes.
    BrixelGames::BrixGmController& CreateController(int gameId = kGameId,
                                                    std::string secretKey = kSecretKey,
                                                    BrixelGM::Models::GameSettings settings = {}) {
        auto& object = scene().CreateGameObject("BrixGmController");
        object.SetActive(false);
        auto& controller = object.AddComponent<BrixelGames::BrixGmController>();
        controller._gameId = gameId;
        controller._secretKey = std::move(secretKey);
        controller._gameSettings = settings;
        object.SetActive(true);
        return controller;
    }

public:
    // A successful handshake answer with the members the backend must send.
    static std::string HandshakeAnswer(
        const std::string& extraMembers = "",
        const std::string& gameSettings = R"({"trackProgress":true})") {
        std::string answer =
            R"({"ServerReturnCode":0,"playerId":1001,"gameSettings":)" + AsJsonString(gameSettings);
        if (!extraMembers.empty()) {
            answer += "," + extraMembers;
        }
        return answer + "}";
    }

    // The text as a JSON string member value (the backend sends objects as strings).
    static std::string AsJsonString(const std::string& text);

protected:
    ScriptedServer server;

private:
    void PointAtTheTracker() {
        BrixelLog::BrixLog::IsDebugModeOn = true;
        BrixelGM::BrixGm::BrixGmTrackerUrl = server.BaseUrl();
    }
};

}  // namespace BackendTestSupport
