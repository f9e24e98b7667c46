/*
 * Drives the match scene's input controller with simulated fingers and compares the events it
 * raises, as text and in order. An event log subscribes to the controller's static events; each
 * test presses, moves and lifts, then takes the log and checks what came since the last take.
 * Frames matter as much as pointer calls, because the start of a drag is announced some frames
 * after the movement that caused it. Tests that switch input off and on check which events are
 * held back and which come again.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/ui/Image.h"
#include "match/controllers/InputController.h"
#include "match/support/MatchFixture.h"
#include "support/Tap.h"

namespace MatchTests {
namespace {

using Game::Scripts::Controllers::InputController;
using Game::Scripts::Controllers::InputType;

// The g format drops trailing zeros, so 100.0f becomes "100" and 0.5f becomes "0.5", which keeps
// the expected strings short.
std::string Num(float value) {
    return fmt::format("{:g}", value);
}

// Every event of the controller, in the order raised, as text.
class EventLog {
public:
    // The log is a member of the fixture, so it is built and subscribed before SetUp loads the
    // scene. The handlers hold this, so the log has to stay where it was built.
    EventLog() {
        InputController::PointerDown.Add(
            [this](glm::vec2 p) { Add("PointerDown(" + Num(p.x) + "," + Num(p.y) + ")"); });
        InputController::Pressed.Add(
            [this](bool on) { Add(on ? "Pressed(true)" : "Pressed(false)"); });
        InputController::DragBegin.Add(
            [this](glm::vec3 p) { Add("DragBegin(" + Num(p.x) + "," + Num(p.y) + ")"); });
        InputController::Dragging.Add([this](glm::vec2 p, glm::vec2 d) {
            Add("Dragging(" + Num(p.x) + "," + Num(p.y) + " by " + Num(d.x) + "," + Num(d.y) + ")");
        });
        InputController::ScaledDragging.Add([this](glm::vec3 p) {
            Add("ScaledDragging(" + Num(p.x) + "," + Num(p.y) + "," + Num(p.z) + ")");
        });
        // The two vectors are kept as numbers instead of text, because the rotated one has to be
        // compared with a tolerance.
        InputController::DragInProgress.Add([this](glm::vec3 world, glm::vec3 raw) {
            lastWorld = world;
            lastRaw = raw;
            Add("DragInProgress");
        });
        InputController::DragEnd.Add([this](Engine::Ui::PointerEventData) { Add("DragEnd"); });
        InputController::PointerUp.Add([this] { Add("PointerUp"); });
    }

    // What was raised since the last call.
    std::vector<std::string> Take() {
        // Swapping leaves the log empty, so each call returns just the events raised after the one
        // before.
        std::vector<std::string> taken;
        taken.swap(_events);
        return taken;
    }

    glm::vec3 lastWorld{0.0f};
    glm::vec3 lastRaw{0.0f};

private:
    void Add(std::string event) { _events.push_back(std::move(event)); }
    std::vector<std::string> _events;
};

using Events = std::vector<std::string>;

class InputControllerTest : public MatchFixture {
protected:
    void SetUp() override {
        // The scene comes first, because switching input on acts on the controller and the catcher
        // image in it.
        LoadMatchScene();
        Input().Toggle(true);
    }
    EventLog events;
};

TEST_F(InputControllerTest, ATapRaisesDownAndUpButNoDragBegin) {
    // The catcher's centre is at (540,960), half of a 1080 by 1920 screen.
    TestSupport::Tap(*Object("RaycastCatcher").GetRectTransform());
    // The frames give a late DragBegin time to show up, were a tap to cause one.
    RunFrames(3);
    EXPECT_EQ(events.Take(),
              (Events{"PointerDown(540,960)", "Pressed(true)", "PointerUp", "Pressed(false)"}));
    EXPECT_FALSE(InputController::IsPressed);
}

TEST_F(InputControllerTest, ADragBeginsOnlyPastTheThresholdAndEndsOnRelease) {
    // 400 dots per inch: the screen's drag threshold is 10 pixels, the
    // controller's own 2, so the first drag step has passed both.
    Down({100, 100});
    // Five pixels are under the screen's threshold of 10, so no drag event comes, even after
    // frames have passed.
    Move({105, 100});
    RunFrames(3);
    EXPECT_EQ(events.Take(), (Events{"PointerDown(100,100)", "Pressed(true)"}));

    // Now 12 pixels from the press. Dragging reports the step since the last move, 112 - 105 = 7,
    // while the raw vector of DragInProgress reports the whole way, 112 - 100 = 12.
    Move({112, 100});
    EXPECT_EQ(events.Take(), (Events{"Dragging(112,100 by 7,0)", "DragInProgress"}));
    EXPECT_EQ(events.lastRaw, glm::vec3(12, 0, 0));  // from where the finger went down
    RunFrames(3);
    // DragBegin comes after the first Dragging, once frames have run, and carries the point of the
    // press rather than the finger's present one.
    EXPECT_EQ(events.Take(), (Events{"DragBegin(100,100)"}));
    EXPECT_FALSE(Input().Idle());

    Move({120, 110});
    Up({120, 110});
    // The release is reported before the end of the drag: PointerUp, Pressed(false), then DragEnd.
    EXPECT_EQ(events.Take(), (Events{"Dragging(120,110 by 8,10)", "DragInProgress", "PointerUp",
                                     "Pressed(false)", "DragEnd"}));
    EXPECT_TRUE(Input().Idle());
}

TEST_F(InputControllerTest, ReleasingBeforeTheWaitEndsRaisesNoDragBegin) {
    Down({100, 100});
    Move({115, 100});
    // No frame has run since the move, so the finger is up before the wait for DragBegin is over.
    // DragEnd is still raised, so a listener can get an end without a beginning.
    Up({115, 100});
    RunFrames(3);
    EXPECT_EQ(events.Take(),
              (Events{"PointerDown(100,100)", "Pressed(true)", "Dragging(115,100 by 15,0)",
                      "DragInProgress", "PointerUp", "Pressed(false)", "DragEnd"}));
}

TEST_F(InputControllerTest, WithMultiTouchOffASecondFingerRaisesNothing) {
    Ui().SetMultiTouchEnabled(false);
    Down({100, 100}, 0);
    // The second argument is the finger's number. Finger 1 goes down and up while finger 0 is
    // held, and neither shows in the log.
    Down({800, 800}, 1);
    Up({800, 800}, 1);
    Up({100, 100}, 0);
    EXPECT_EQ(events.Take(),
              (Events{"PointerDown(100,100)", "Pressed(true)", "PointerUp", "Pressed(false)"}));

    // Both fingers are up by now, so the second half starts without a press left over.
    Ui().SetMultiTouchEnabled(true);
    Down({100, 100}, 0);
    Down({800, 800}, 1);
    EXPECT_EQ(events.Take(), (Events{"PointerDown(100,100)", "Pressed(true)",
                                     "PointerDown(800,800)", "Pressed(true)"}));
}

TEST_F(InputControllerTest, InputOffHidesTheCatcherAndHoldsBackAHeldDragsEvents) {
    auto* catcher = Object("RaycastCatcher").GetComponent<Engine::Ui::Image>();
    Input().Toggle(false);
    EXPECT_FALSE(catcher->Enabled());
    TapAt({300, 300});  // nothing catches it now
    EXPECT_TRUE(events.Take().empty());

    Input().Toggle(true);
    EXPECT_TRUE(catcher->Enabled());
    Down({100, 100});
    Move({120, 100});
    // Lets the wait for DragBegin pass, so the take below clears it away and the last check sees
    // only what happens with input off.
    RunFrames(3);
    events.Take();
    Input().Toggle(false);
    Move({140, 100});
    Up({140, 100});
    // Only the press state still changes while input is off.
    EXPECT_EQ(events.Take(), (Events{"Pressed(false)"}));
}

TEST_F(InputControllerTest, InputBackOnDuringAHeldDragReplaysItsLastStepAndBeginsAgain) {
    Down({100, 100});
    Move({120, 100});
    RunFrames(3);
    Move({130, 100});
    Input().Toggle(false);
    Move({140, 100});
    events.Take();

    // The replay is the drag's latest step, taken while input was off.
    Input().Toggle(true);
    // One step is replayed, from 130 to 140. It is the one made while input was off, not the
    // earlier step from 120 to 130.
    EXPECT_EQ(events.Take(), (Events{"Dragging(140,100 by 10,0)", "DragInProgress"}));
    Move({150, 100});
    // DragBegin is raised a second time, on the next move and ahead of its Dragging, still with
    // the point where the finger first went down.
    EXPECT_EQ(events.Take(),
              (Events{"DragBegin(100,100)", "Dragging(150,100 by 10,0)", "DragInProgress"}));
}

TEST_F(InputControllerTest, InputBackOnDuringANewPressReplaysNoEarlierGesture) {
    Down({100, 100});
    Move({120, 100});
    RunFrames(3);
    Up({120, 100});
    Down({500, 500});
    // The new press has not moved yet, so it has no step of its own. A replay here could only come
    // from the finished drag to (120,100).
    Input().Toggle(false);
    events.Take();
    Input().Toggle(true);
    EXPECT_TRUE(events.Take().empty());
    Move({520, 500});
    EXPECT_EQ(events.Take(),
              (Events{"DragBegin(500,500)", "Dragging(520,500 by 20,0)", "DragInProgress"}));
}

TEST_F(InputControllerTest, ScaledScreenSpaceGivesFractionsOfTheScreenEvenWithInputOff) {
    Input().InputType = InputType::ScaledScreenSpace;
    Down({540, 960});
    Move({1080, 1920});
    // The press events come first in the log, so only the last entry is compared. The position is
    // divided by the screen size: 1080/1080 and 1920/1920.
    EXPECT_EQ(events.Take().back(), "ScaledDragging(1,1,0)");
    Input().Toggle(false);
    Move({540, 1920});
    // 540/1080 gives 0.5. Unlike the other drag events, this one is raised while input is off.
    EXPECT_EQ(events.Take(), (Events{"ScaledDragging(0.5,1,0)"}));
}

TEST_F(InputControllerTest, ScreenSpaceDirectionsTurnWithTheMainCamerasYaw) {
    Input().InputType = InputType::ScreenSpace;
    // With a yaw of 90 degrees the camera's right is world -z and its forward is world x. The drag
    // of (30,40) therefore becomes 40 along x and -30 along z, with y flat.
    Object("MainCamera").GetTransform().SetLocalEulerAngles({0, 90, 0});
    Down({540, 960});
    Move({540 + 30, 960 + 40});
    EXPECT_NEAR(events.lastRaw.x, 30.0f, 1e-4f);
    EXPECT_NEAR(events.lastRaw.y, 40.0f, 1e-4f);
    EXPECT_NEAR(events.lastWorld.x, 40.0f, 1e-3f);
    EXPECT_NEAR(events.lastWorld.y, 0.0f, 1e-3f);
    EXPECT_NEAR(events.lastWorld.z, -30.0f, 1e-3f);
}

TEST_F(InputControllerTest, ResetReleasesThePressAndSwitchesInputOff) {
    Down({100, 100});
    events.Take();
    Input().Reset();
    // The press state falls without a PointerUp, so listeners that wait for PointerUp hear nothing
    // of a reset.
    EXPECT_EQ(events.Take(), (Events{"Pressed(false)"}));
    EXPECT_FALSE(InputController::IsPressed);
    EXPECT_FALSE(Input().Active());
}

}  // namespace
}  // namespace MatchTests
