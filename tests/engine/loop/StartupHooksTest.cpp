/*
 * Registers hooks with the static StartupHooks queues and checks, through one shared list of
 * names, that a run keeps registration order and uses its hooks up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/StartupHooks.h"

namespace {

using Engine::StartupHooks;

TEST(StartupHooks, RunOnceInRegistrationOrderAroundTheFirstScene) {
    std::vector<std::string> order;
    StartupHooks::AfterFirstScene([&] { order.push_back("after 1"); });
    StartupHooks::BeforeFirstScene([&] { order.push_back("before"); });
    StartupHooks::AfterFirstScene([&] {
        order.push_back("after 2");
        StartupHooks::AfterFirstScene([&] { order.push_back("late"); });
    });

    StartupHooks::RunBefore();
    order.push_back("scene");
    StartupHooks::RunAfter();
    StartupHooks::RunAfter();  // a hook registered while running waits for the next run
    // Adds nothing to the order, because the first run has already used up the one hook registered
    // for it.
    StartupHooks::RunBefore();
    EXPECT_EQ(order,
              (std::vector<std::string>{"before", "scene", "after 1", "after 2", "late"}));
}

}  // namespace
