#include <gtest/gtest.h>

#include "backend/support/BackendFixture.h"
#include "backend/support/ScriptedServer.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using BackendTestSupport::BackendFixture;
using BackendTestSupport::ScriptedServer;

// A host that forgets to reset the static state before main returns still exits with 0:
// nothing in the static destruction at exit reaches into what is already gone.
TEST(ForgetfulHost, ExitsCleanlyWithoutAResetOfTheStaticState) {
    ScriptedServer server;
    server.SetDefault("/initialize",
                      {200, BackendFixture::HandshakeAnswer(R"("settings":"{\"a\":1}")")});
    server.SetDefault("/updatePlayerPushAttributes", {200, R"({"ServerReturnCode":0})", 30.0});
    TestSupport::TempDir dataDir;
    TestSupport::ChildProcess host(FORGETFUL_HOST_BINARY,
                                   {server.BaseUrl(), dataDir.Path().string()},
                                   dataDir.Path() / "host");
    EXPECT_EQ(host.WaitFor(60.0), 0) << host.Stderr();
}

}  // namespace
