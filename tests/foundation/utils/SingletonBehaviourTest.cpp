/*
 * Checks the rules of a scene singleton with a component that counts its OnAwake calls. Instance
 * returns the living component, a duplicate is removed together with its object, and a missing one
 * is reported as an error.
 */
#include <gtest/gtest.h>

#include "foundation/utils/SingletonBehaviour.h"
#include "support/EngineFixture.h"

namespace Game::Scripts::Controllers {

class AssetController : public BrixelUtils::SingletonBehaviour<AssetController> {
public:
    static inline int awakeCalls = 0;

protected:
    void OnAwake() override { ++awakeCalls; }
};

}  // namespace Game::Scripts::Controllers

namespace {

using Game::Scripts::Controllers::AssetController;

class SingletonTest : public TestSupport::EngineFixture {
protected:
    // The counter is static and would otherwise carry over from one test to the next.
    void SetUp() override { AssetController::awakeCalls = 0; }
};

TEST_F(SingletonTest, OnAwakeRunsOnceAndASecondInstanceDestroysItsObject) {
    auto& first = scene().CreateGameObject("first").AddComponent<AssetController>();
    EXPECT_EQ(AssetController::Instance(), &first);
    auto& secondObject = scene().CreateGameObject("second");
    secondObject.AddComponent<AssetController>();
    // The duplicate's object is looked up after a frame has passed. Its OnAwake never runs, so the
    // count stays at 1.
    RunFrames(1);
    EXPECT_EQ(AssetController::awakeCalls, 1);
    EXPECT_EQ(scene().Find("second"), nullptr);
    EXPECT_EQ(AssetController::Instance(), &first);
}

TEST_F(SingletonTest, ReadingInstanceBeforeTheWakeRunsOnAwakeEarly) {
    auto& object = scene().CreateGameObject("asset");
    // Adding the component to an inactive object holds its wake back until SetActive(true).
    object.SetActive(false);
    object.AddComponent<AssetController>();
    object.SetActive(true);  // the wake reads Instance, which wakes it once
    EXPECT_EQ(AssetController::awakeCalls, 1);
}

TEST_F(SingletonTest, AMissingInstanceIsReportedWithTheFullTypeName) {
    EXPECT_EQ(AssetController::Instance(), nullptr);
    EXPECT_TRUE(logs.Contains(Engine::LogChannel::Error,
                              "An instance of Game::Scripts::Controllers::AssetController is "
                              "needed in the scene, but there is none."));
}

TEST_F(SingletonTest, ADestroyedInstanceIsFoundAgain) {
    auto& first = scene().CreateGameObject("first");
    first.AddComponent<AssetController>();
    scene().Destroy(first);
    // Lets the destruction finish before the replacement arrives, so that it is not taken for a
    // duplicate. The final count of 2 is one wake for each component.
    RunFrames(1);
    auto& replacement = scene().CreateGameObject("replacement").AddComponent<AssetController>();
    EXPECT_EQ(AssetController::Instance(), &replacement);
    EXPECT_EQ(AssetController::awakeCalls, 2);
}

}  // namespace
