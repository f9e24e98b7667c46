#pragma once

#include <string>
#include <vector>

#include "backend/controller/BrixGmControllerBase.h"
#include "backend/reporting/BrixGmReporting.h"
#include "backend/support/BackendFixture.h"

namespace BackendTestSupport {

// A client brought up against the scripted tracker, with helpers to live
// through sessions on the fake clock.
class ReportingFixture : public BackendFixture {
protected:
    // `gameSettings` is the game settings object the handshake answers with.
    void StartClient(const std::string& gameSettings = R"({"trackProgress":true})") {
        server.SetDefault("/initialize",
                          {200, HandshakeAnswer(R"("settings":"{}")", gameSettings)});
        CreateController();
        ASSERT_TRUE(RunUntil([] { return BrixelGM::BrixGmControllerBase::IsInitialized(); }));
    }

    BrixelGM::BrixGmReporting& reporting() { return *BrixelGM::BrixGm::Reporting; }

    // Back to the foreground for exactly `seconds` of real time, then to the background.
    void LiveSession(double seconds) {
        runtime->SendApplicationPause(false);
        clockPtr->Advance(seconds);
        runtime->SendApplicationPause(true);
    }

    bool RunUntilCount(const std::string& path, size_t count, double maxSeconds = 30.0) {
        return RunUntil([&] { return server.Count(path) >= count; }, maxSeconds);
    }

    double NowSeconds() const { return clockPtr->NowSeconds(); }

    static std::vector<std::string> FieldNames(const ScriptedServer::Request& request) {
        std::vector<std::string> names;
        for (const auto& [name, value] : request.fields) {
            names.push_back(name);
        }
        return names;
    }
};

}  // namespace BackendTestSupport
