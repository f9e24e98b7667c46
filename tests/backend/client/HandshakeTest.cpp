#include <gtest/gtest.h>

#include "backend/support/BackendFixture.h"

namespace {

using BackendTestSupport::BackendFixture;
using BrixelGM::BrixGm;
using BrixelGM::Models::InitializationStatus;

class HandshakeTest : public BackendFixture {};

TEST_F(HandshakeTest, ControllerInitializesAgainstTheTracker) {
    server.SetDefault("/initialize", {200, HandshakeAnswer(R"("settings":"{}")")});
    CreateController();
    ASSERT_TRUE(RunUntil([] { return BrixelGM::BrixGmControllerBase::IsInitialized(); }));
    EXPECT_EQ(BrixGm::PlayerId, 1001);
    EXPECT_EQ(BrixGm::Status(), InitializationStatus::Initialized);
    auto requests = server.Requests("/initialize");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Field("secretKey"), kSecretKey);
    EXPECT_EQ(requests[0].Field("gameId"), "42");
}

}  // namespace
