/*
 * Tests a gauge whose arrow swings until a screen tap stops it and passes a damage value to a
 * callback. Tests load a gauge with AddGauge, then either place the arrow by hand to check values
 * and colours, or start a swing with Execute and advance frames around a tap. The callback
 * collects into `delivered`, so its contents show both what was delivered and how often. The last
 * tests load faulty gauges, which must stay hidden and deliver nothing.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/LogChannel.h"
#include "engine/render/ShapeRenderer.h"
#include "match/support/GaugeFixture.h"
#include "support/CaseNames.h"
#include "support/Tap.h"

namespace MatchTests {
namespace {

class PowerBarTest : public GaugeFixture {
protected:
    void TapScreen() { TestSupport::Tap(*Object("RaycastCatcher").GetRectTransform()); }

    // Keeps one entry per delivery across repeated Execute calls, so its size counts completed
    // attacks.
    std::vector<int> delivered;
    void Execute() {
        gauge->ExecuteTapTiming([this](int damage) { delivered.push_back(damage); });
    }
};

TEST_F(PowerBarTest, TheGaugeFromSceneDataMeasuresItsSwingAndShowsItsMaximum) {
    // A fatal assertion inside a helper leaves just that helper; this wrapper ends the test too,
    // before it can use a gauge that failed to load.
    ASSERT_NO_FATAL_FAILURE(AddGauge());
    EXPECT_FALSE(gauge->Refused());
    EXPECT_NEAR(gauge->MaxAngle(), 60.0f, 1e-3f);
    EXPECT_EQ(Label().Text(), "30");
    EXPECT_FALSE(gauge->CanMove());
}

TEST_F(PowerBarTest, ValueAndColourFollowTheArrowFromTheCentreOutwards) {
    ASSERT_NO_FATAL_FAILURE(AddGauge());
    struct Row {
        float degrees;
        int value;
        glm::vec4 colour;
    };
    // Values fall evenly from 30 at the centre to 10 at 60 degrees, then are truncated: 25 degrees
    // gives 30 - 20 * 25 / 60 = 21.67, so 21.
    const Row rows[] = {
        {0.0f, 30, Green},     // the centre line gives the maximum
        {0.3f, 29, Green},     // 29.9 is truncated, not rounded
        {5.0f, 28, Green},     // inside the first area
        {-15.0f, 25, Yellow},  // the other side counts the same
        {25.0f, 21, Orange},   // between the marks at 20 and 30 degrees
        {29.0f, 20, Orange},   // just inside the mark at 30 degrees
        {45.0f, 15, Red},      // the last area
        {60.0f, 10, Red},      // the edge gives the minimum
        {-80.0f, 10, Red},     // and so does anything beyond it
    };
    for (const Row& row : rows) {
        PlaceArrow(row.degrees);
        EXPECT_EQ(gauge->GetValue(), row.value) << row.degrees;
        // The colour goes by distance from the centre, so the sign is dropped before the call.
        gauge->SetTextColor(std::abs(row.degrees));
        EXPECT_EQ(Label().Color(), row.colour) << row.degrees;
    }
}

TEST_F(PowerBarTest, SetMaxAndMinReplacesTheRangeAndShowsTheMaximum) {
    ASSERT_NO_FATAL_FAILURE(AddGauge());
    struct Row {
        int min, max;
        int centre, half, edge;
    };
    // The half column is taken at 30 of the 60 degrees: for 5 to 50 that is 50 - 45 / 2 = 27.5,
    // read as 27.
    const Row rows[] = {
        {10, 30, 30, 20, 10},
        {5, 50, 50, 27, 5},    // 22.5 truncated
        {7, 7, 7, 7, 7},       // no range: always that value
        {30, 10, 10, 20, 30},  // reversed: the centre gives the first
    };
    for (const Row& row : rows) {
        gauge->SetMaxAndMin(row.min, row.max);
        EXPECT_EQ(Label().Text(), std::to_string(row.max));
        PlaceArrow(0.0f);
        EXPECT_EQ(gauge->GetValue(), row.centre);
        PlaceArrow(30.0f);
        EXPECT_EQ(gauge->GetValue(), row.half);
        PlaceArrow(-60.0f);
        EXPECT_EQ(gauge->GetValue(), row.edge);
    }
}

TEST_F(PowerBarTest, TheArrowSwingsBackAndForthWithinTheGaugeAtAnEvenSpeed) {
    ASSERT_NO_FATAL_FAILURE(AddGauge());
    Execute();
    float lowest = 0.0f;
    float highest = 0.0f;
    std::vector<float> steps;
    float previous = ArrowAngle();
    // 180 frames at 2.5 degrees each make 450 degrees of travel. A full swing there and back is
    // about 240, so both edges are reached wherever the arrow starts.
    for (int frame = 0; frame < 180; ++frame) {
        RunFrames(1);
        const float angle = ArrowAngle();
        lowest = std::min(lowest, angle);
        highest = std::max(highest, angle);
        steps.push_back(std::abs(angle - previous));
        previous = angle;
    }
    EXPECT_LT(lowest, -58.0f);
    EXPECT_GT(highest, 58.0f);
    // It turns on the frame after it is seen past the edge: two steps of 2.5
    // degrees beyond it at most.
    EXPECT_LT(std::max(-lowest, highest), 65.5f);
    // Turning frames are included: an arrow clamped to the edge would show up here as a shorter
    // step.
    for (float step : steps) {
        EXPECT_NEAR(step, 150.0f / 60.0f, 1e-2f);
    }
    EXPECT_TRUE(delivered.empty());
}

TEST_F(PowerBarTest, ATapStopsTheArrowOnItsFrameAndDeliversTheShownValue) {
    ASSERT_NO_FATAL_FAILURE(AddGauge());
    TapScreen();  // before the swing: ignored
    RunFrames(1);
    Execute();
    RunFor(0.3);
    // No frame runs between this reading and the tap, so the arrow must still be exactly here
    // after the next frame.
    const glm::vec3 stoppedAt = Arrow().Position();

    TapScreen();
    EXPECT_FALSE(gauge->CanMove());
    const int value = gauge->GetValue();
    EXPECT_EQ(Label().Text(), std::to_string(value));
    RunFrames(1);
    EXPECT_EQ(Arrow().Position(), stoppedAt);
    EXPECT_EQ(delivered, std::vector<int>{value});
    EXPECT_GE(value, 10);
    EXPECT_LE(value, 30);

    // A second tap while the gauge still shows changes nothing.
    RunFor(0.2);
    TapScreen();
    RunFrames(1);
    EXPECT_EQ(Arrow().Position(), stoppedAt);
    EXPECT_EQ(delivered, std::vector<int>{value});
    EXPECT_TRUE(Shown("PowerBar"));
    // About 0.23 s have passed since the first tap: 0.2 s and two single frames. Another 0.1 s
    // crosses the 0.3 s after which the gauge hides.
    RunFor(0.1);
    EXPECT_FALSE(Shown("PowerBar"));
}

TEST_F(PowerBarTest, TheValueLabelPopsOnTheTap) {
    ASSERT_NO_FATAL_FAILURE(AddGauge());
    Execute();
    RunFor(0.2);
    TapScreen();
    const glm::vec3 base(1.0f);
    // No frame has run since the tap, so the tap itself must already have shrunk the label.
    EXPECT_LT(Label().GetTransform().LocalScale().x, 0.7f);
    float largest = 0.0f;
    for (int frame = 0; frame < 18; ++frame) {
        RunFrames(1);
        largest = std::max(largest, Label().GetTransform().LocalScale().x);
    }
    EXPECT_GT(largest, 1.02f);  // OutBack overshoots
    // Compared exactly: after 18 frames, or 0.3 s, the label must be back at full scale, not
    // merely near it.
    EXPECT_EQ(Label().GetTransform().LocalScale(), base);
}

// The gauge's face has a band per area (both orange halves among them): the
// tap flashes the bands of the area the arrow stopped in, only those, and
// gives them back their colour by the time the gauge hides.
TEST_F(PowerBarTest, TheHitAreasBandsFlashWhileTheArrowHolds) {
    ASSERT_NO_FATAL_FAILURE(AddGauge());
    std::vector<Engine::ShapeRenderer*> bands =
        Part("Face").GetGameObject().GetComponents<Engine::ShapeRenderer>();
    ASSERT_EQ(bands.size(), 5u);
    // The resting colours, taken before the swing, are the reference for both the flash and the
    // return to normal.
    std::vector<glm::vec4> colours;
    for (const Engine::ShapeRenderer* band : bands) {
        colours.push_back(band->Color());
    }
    Execute();
    RunFor(0.2);
    // Sets a known angle in the orange area in place of wherever the swing got to; 25 degrees out
    // also fixes the delivered value at 21.
    PlaceArrow(-25.0f);
    TapScreen();
    std::vector<float> brightest(bands.size(), 0.0f);
    // 17 frames end just short of 0.3 s, so the bands are sampled while the gauge still shows.
    for (int frame = 0; frame < 17; ++frame) {
        RunFrames(1);
        for (size_t i = 0; i < bands.size(); ++i) {
            // A flash rises and fades, so the largest distance from the resting colour is kept
            // rather than the last one.
            brightest[i] = std::max(brightest[i], glm::length(bands[i]->Color() - colours[i]));
        }
    }
    for (size_t i = 0; i < bands.size(); ++i) {
        SCOPED_TRACE(i);
        if (colours[i] == Orange) {
            EXPECT_GT(brightest[i], 0.3f);
        } else {
            // Exactly zero: a band outside the hit area must not change colour even slightly in
            // any sampled frame.
            EXPECT_EQ(brightest[i], 0.0f);
        }
    }
    RunFor(0.2);
    EXPECT_FALSE(gauge->GetGameObject().ActiveSelf());
    for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i]->Color(), colours[i]) << i;
    }
    EXPECT_EQ(delivered, std::vector<int>{21});
}

TEST_F(PowerBarTest, TheNextAttackSwingsOnFromWhereTheTapStoppedIt) {
    ASSERT_NO_FATAL_FAILURE(AddGauge());
    Execute();
    RunFor(0.2);
    const float before = ArrowAngle();
    RunFrames(1);
    // The signed step of one frame, holding both the speed and the way the arrow was moving.
    const float direction = ArrowAngle() - before;
    TapScreen();
    // Long enough for the gauge to hide, so the next Execute has to show it again.
    RunFor(0.5);
    const float stopped = ArrowAngle();

    Execute();
    EXPECT_TRUE(Shown("PowerBar"));
    RunFrames(1);
    // Starting again from the centre or in the opposite direction would give a different signed
    // step.
    EXPECT_NEAR(ArrowAngle() - stopped, direction, 1e-2f);
    TapScreen();
    RunFrames(1);
    EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(PowerBarTest, AGaugeHiddenWhileItSwingsTakesNoTapUntilItShowsAgain) {
    ASSERT_NO_FATAL_FAILURE(AddGauge());
    Execute();
    RunFor(0.2);
    gauge->GetGameObject().SetActive(false);
    TapScreen();
    RunFrames(2);
    EXPECT_TRUE(delivered.empty());
    // The ignored tap must not end the swing either: the attack stays open while the gauge is
    // hidden.
    EXPECT_TRUE(gauge->CanMove());

    // Showing the gauge is enough to resume; there is no second Execute, so the one delivery below
    // belongs to the first.
    gauge->GetGameObject().SetActive(true);
    TapScreen();
    RunFrames(1);
    EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(PowerBarTest, AnAttackStartedBeforeTheGaugeHidesKeepsItShown) {
    ASSERT_NO_FATAL_FAILURE(AddGauge());
    Execute();
    RunFor(0.2);
    TapScreen();
    RunFor(0.1);
    Execute();  // within the 0.3 s after the tap
    // Runs to about 0.6 s after the first tap, well past the moment its hide was due; the new
    // attack must have cancelled that hide.
    RunFor(0.5);
    EXPECT_TRUE(Shown("PowerBar"));
    EXPECT_TRUE(gauge->CanMove());
    TapScreen();
    RunFrames(1);
    EXPECT_EQ(delivered.size(), 2u);
}

// The parameter is the gauge file to load; the tap helper, Execute and `delivered` come from
// PowerBarTest.
class BadGaugeTest : public PowerBarTest, public testing::WithParamInterface<const char*> {};

TEST_P(BadGaugeTest, IsRefusedWithOneClearErrorAndNeverSwings) {
    ASSERT_NO_FATAL_FAILURE(AddGauge(GetParam()));
    ASSERT_NE(gauge, nullptr);
    EXPECT_TRUE(gauge->Refused());
    // Counted before Execute, which logs an error of its own, so this covers loading alone.
    EXPECT_EQ(logs.Count(Engine::LogChannel::Error, "is REFUSED:"), 1u);
    EXPECT_FALSE(Shown("PowerBar"));

    const glm::vec3 arrowAt = Arrow().Position();
    // A refused gauge must withstand the normal sequence of attack, frames and tap: it stays
    // hidden, its arrow stays put and the callback is not run.
    Execute();
    RunFrames(10);
    TapScreen();
    RunFrames(10);
    EXPECT_FALSE(Shown("PowerBar"));
    EXPECT_EQ(Arrow().Position(), arrowAt);
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(logs.Contains(Engine::LogChannel::Error, "cannot time a tap!"));
    EXPECT_EQ(gauge->GetValue(), 10);  // the minimum, never a division by zero
}

INSTANTIATE_TEST_SUITE_P(Files, BadGaugeTest,
                         testing::Values("Gauges/FlatPowerBar", "Gauges/PowerBarWithTooFewColours",
                                         "Gauges/PowerBarWithoutArrow"),
                         TestSupport::NamedBy([](const char* file) { return file; }));

TEST_F(PowerBarTest, TheFlatGaugeSaysWhatIsWrong) {
    ASSERT_NO_FATAL_FAILURE(AddGauge("Gauges/FlatPowerBar"));
    EXPECT_TRUE(logs.Contains(Engine::LogChannel::Error,
                              "[PowerBarBehaviour] : Gauge \"PowerBar\" is REFUSED: the right "
                              "mark lies on the gauge's up line"));
    // The maximum angle is measured from the up line to the mark, so a mark on that line leaves a
    // swing of zero degrees.
    EXPECT_FLOAT_EQ(gauge->MaxAngle(), 0.0f);
}

}  // namespace
}  // namespace MatchTests
