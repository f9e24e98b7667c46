/*
 * Checks how the connection controller notices changes in the platform's reachability and reports
 * them. Each test sets the reachability, lets time pass so that polling can see it, and compares
 * the recorded callbacks. The runs of 1.1 s are there to include at least one poll.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/Time.h"
#include "foundation/utils/InternetConnectionController.h"
#include "support/EngineFixture.h"

namespace {

using BrixelUtils::InternetConnectionController;
using Engine::NetworkReachability;

class ConnectionTest : public TestSupport::EngineFixture {
protected:
    // Both callbacks record into the fixture, so the vectors show every report in order, repeated
    // ones included.
    void SetUp() override {
        InternetConnectionController::StatusChanged.Add(
            [this](bool connected) { statuses.push_back(connected); });
        InternetConnectionController::ConnectionSourceChanged = [this](bool previous) {
            sourceChanges.push_back(previous);
        };
    }
    std::vector<bool> statuses;
    std::vector<bool> sourceChanges;
};

TEST_F(ConnectionTest, OfflineStartQueuesTheActionUntilTheConnectionComes) {
    platform->SetInternetReachability(NetworkReachability::NotReachable);
    InternetConnectionController::Initialize();
    int runs = 0;
    InternetConnectionController::DoAfterConnectionAvailable([&] { ++runs; });
    // Starting offline and staying offline raises no status event: the first entry recorded later
    // is true.
    RunFor(3.0);
    EXPECT_FALSE(InternetConnectionController::HasConnection());
    EXPECT_EQ(runs, 0);

    platform->SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    RunFor(1.1);
    EXPECT_TRUE(InternetConnectionController::HasConnection());
    EXPECT_EQ(statuses, (std::vector<bool>{true}));
    EXPECT_EQ(runs, 1);

    // A second drop and return raises events again, but the queued action was used up by its first
    // run.
    platform->SetInternetReachability(NetworkReachability::NotReachable);
    RunFor(1.1);
    platform->SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    RunFor(1.1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(statuses, (std::vector<bool>{true, false, true}));
}

TEST_F(ConnectionTest, SwitchingNetworksWhileOnlineChangesOnlyTheSource) {
    InternetConnectionController::Initialize();
    EXPECT_TRUE(InternetConnectionController::HasConnection());  // read at once
    platform->SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    RunFor(1.1);
    EXPECT_EQ(statuses, (std::vector<bool>{true}));
    // The argument is false for the connection found at the start and true for the switch made
    // while already online.
    EXPECT_EQ(sourceChanges, (std::vector<bool>{false, true}));

    int runs = 0;
    InternetConnectionController::DoAfterConnectionAvailable([&] { ++runs; });
    EXPECT_EQ(runs, 1);  // online: at once
}

TEST_F(ConnectionTest, PollingKeepsGoingWhileTheGameIsPausedAndStartsOnce) {
    platform->SetInternetReachability(NetworkReachability::NotReachable);
    InternetConnectionController::Initialize();
    InternetConnectionController::Initialize();
    Engine::Time::SetTimeScale(0.0f);
    // The connection appears only after game time has stopped, so polling has to follow real time
    // to notice it. A single report is expected despite the two Initialize calls.
    platform->SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    RunFor(1.1);
    EXPECT_EQ(statuses, (std::vector<bool>{true}));
}

}  // namespace
