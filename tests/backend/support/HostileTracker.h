#pragma once

#include <string>

#include "backend/support/BackendFixture.h"
#include "support/web/RawHttpServer.h"
#include "engine/web/WebClient.h"

namespace BackendTestSupport {

// The backend fixture with a second tracker that answers with exactly the bytes a test
// gives it (cut-off, held, endless answers). Request timeouts last a hundredth of their
// time, so that a timed-out attempt costs milliseconds.
class HostileTrackerFixture : public BackendFixture {
protected:
    HostileTrackerFixture() { Engine::WebClient::Instance().SetTimeoutScale(0.01); }

    // Every request from now on goes to the raw tracker.
    void UseRawTracker() { BrixelGM::BrixGm::BrixGmTrackerUrl = raw.Url(); }

    WebTestSupport::RawHttpServer raw;

public:
    // A whole JSON answer whose Content-Length announces more than is sent; then the
    // connection is held (the transfer times out) or closed (it is cut off).
    static WebTestSupport::RawHttpServer::Reply ShortOfItsLength(
        const std::string& json, WebTestSupport::RawHttpServer::Then then) {
        return {WebTestSupport::RawHttpServer::Answer(json, 200, json.size() + 10), 0, then};
    }
    static WebTestSupport::RawHttpServer::Reply EndlessBody() {
        return {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n",
                WebTestSupport::RawHttpServer::Endless};
    }

    // `levels` arrays, one inside the other.
    static std::string Deep(int levels) {
        return std::string(static_cast<size_t>(levels), '[') +
               std::string(static_cast<size_t>(levels), ']');
    }
};

}  // namespace BackendTestSupport
