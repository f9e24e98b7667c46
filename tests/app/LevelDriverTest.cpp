/*
 * Checks the level driver's timetable by recording its start and stop signals with their times and
 * comparing them with hand-computed lists. CreateDriver subscribes both signals to the fixture's
 * one event list, so each case clears that list, calls Begin, may pause the application for a
 * while, and then runs well past the end. Steps last two seconds with one second between them, and
 * time spent paused counts towards neither.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/gm_demo/LevelDriver.h"
#include "engine/loop/Time.h"
#include "support/EngineFixture.h"

namespace {

using GmDemo::LevelDriver;

struct StepEvent {
    std::string kind;  // "start" or "stop"
    int step;
    int status;  // -1 for a start
    double at;
};

class LevelDriverTest : public TestSupport::EngineFixture {
protected:
    LevelDriver& CreateDriver(int levels, int winEvery) {
        auto& driver =
            scene().CreateGameObject("LevelDriver").AddComponent<LevelDriver>(levels, winEvery);
        driver.StepStarted.Add([this](int step) {
            events.push_back({"start", step, -1, Engine::Time::RealtimeSinceStartup()});
        });
        driver.StepStopped.Add([this](int step, int status) {
            events.push_back({"stop", step, status, Engine::Time::RealtimeSinceStartup()});
        });
        return driver;
    }

    std::vector<StepEvent> events;
};

TEST_F(LevelDriverTest, PlaysTwoSecondStepsWithBreaksAndHoldsWhilePaused) {
    struct Case {
        int levels;
        // A step whose number is a multiple of this stops with status 1, the others with 0: with
        // 2, steps 1, 2 and 3 stop with 0, 1 and 0.
        int winEvery;
        // Application pause from .first to .second, in seconds after Begin.
        std::optional<std::pair<double, double>> pause;
        std::vector<StepEvent> expected;
    };
    // A pause from 1.0 to 3.5 delays what follows by 2.5 seconds, so the first stop moves from 2
    // to 4.5. A pause from 2.5 to 3.5 leaves half the break to run, so the second start comes at
    // 3.5 + 0.5 = 4. Zero levels finish without an event.
    const std::vector<Case> cases = {
        {3,
         2,
         std::nullopt,
         {{"start", 1, -1, 0},
          {"stop", 1, 0, 2},
          {"start", 2, -1, 3},
          {"stop", 2, 1, 5},
          {"start", 3, -1, 6},
          {"stop", 3, 0, 8}}},
        {2,
         1,
         std::nullopt,
         {{"start", 1, -1, 0}, {"stop", 1, 1, 2}, {"start", 2, -1, 3}, {"stop", 2, 1, 5}}},
        // Paused in the middle of the first step, then in a break.
        {2,
         3,
         std::pair{1.0, 3.5},
         {{"start", 1, -1, 0}, {"stop", 1, 0, 4.5}, {"start", 2, -1, 5.5}, {"stop", 2, 0, 7.5}}},
        {2,
         3,
         std::pair{2.5, 3.5},
         {{"start", 1, -1, 0}, {"stop", 1, 0, 2}, {"start", 2, -1, 4}, {"stop", 2, 0, 6}}},
        {0, 1, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        events.clear();
        LevelDriver& driver = CreateDriver(c.levels, c.winEvery);
        RunFrames(1);
        const double begin = Engine::Time::RealtimeSinceStartup();
        driver.Begin();
        driver.Begin();  // a second call changes nothing
        if (c.pause) {
            RunFor(c.pause->first);
            runtime->SendApplicationPause(true);
            RunFor(c.pause->second - c.pause->first);
            runtime->SendApplicationPause(false);
        }
        // The latest expected event is at 7.5 seconds, so a late or extra one would still be
        // recorded here.
        RunFor(12.0);
        EXPECT_TRUE(driver.IsFinished());
        ASSERT_EQ(events.size(), c.expected.size()) << "levels " << c.levels;
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].kind, c.expected[i].kind) << i;
            EXPECT_EQ(events[i].step, c.expected[i].step) << i;
            EXPECT_EQ(events[i].status, c.expected[i].status) << i;
            // A step ends in the first frame at or after its time.
            EXPECT_NEAR(events[i].at - begin, c.expected[i].at, 1.5 / 60.0) << i;
        }
        // The driver goes before the next case adds its own to the same scene.
        scene().Destroy(driver.GetGameObject());
        RunFrames(1);
    }
}

}  // namespace
