/*
 * Checks how press, move, release and cancel calls on the UI input become down, up, click and drag
 * notifications on scene elements. A recorder component appends what it receives to a list of
 * notes, while a button counts its clicks in a separate counter, so a test can tell which of the
 * two took a gesture. Tests feed raw calls tagged with a pointer id and then compare the recorded
 * kinds in exact order. Notes and clicks pile up across the gestures of one test, so a test either
 * clears them in between or expects the running total.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

namespace {

using Engine::Ui::PointerEventData;
using UiTest::At;
using UiTest::UiFixture;

// Keeps a copy of the event, so its position and delta can still be compared once the gesture is
// over.
struct Note {
    std::string what;
    PointerEventData data;
};

// Takes every pointer notification and writes it down as "name:kind".
class PointerRecorder : public Engine::Component,
                        public Engine::Ui::IPointerDownHandler,
                        public Engine::Ui::IPointerUpHandler,
                        public Engine::Ui::IPointerClickHandler,
                        public Engine::Ui::IBeginDragHandler,
                        public Engine::Ui::IDragHandler,
                        public Engine::Ui::IEndDragHandler {
public:
    // The list is held by reference and must outlive the component. Recorders that share one list
    // also share one order, which shows who was called before whom.
    PointerRecorder(std::vector<Note>& notes, std::string name)
        : _notes(notes), _name(std::move(name)) {}

    void OnPointerDown(const PointerEventData& e) override { Write("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Write("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Write("click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Write("begin", e); }
    void OnDrag(const PointerEventData& e) override { Write("drag", e); }
    void OnEndDrag(const PointerEventData& e) override { Write("end", e); }

private:
    void Write(const char* kind, const PointerEventData& e) {
        _notes.push_back({_name + ":" + kind, e});
    }
    std::vector<Note>& _notes;
    std::string _name;
};

// A full-screen catcher behind a button of 200 x 100 pixels at (400, 900).
class PointerRoutingTest : public UiFixture {
protected:
    // Members are initialised in the order of their declaration below, so `notes` exists before
    // the recorder takes a reference to it, and the canvas exists before its children. The catcher
    // is made before the button because a later sibling lies in front; swapping them would hide
    // the button behind the catcher.
    PointerRoutingTest()
        : canvas(MakeCanvas("canvas")),
          catcherImage(MakeImage("catcher", canvas, At({0, 0}, {1000, 2000}))),
          catcher(catcherImage.GetGameObject().AddComponent<PointerRecorder>(notes, "catcher")),
          buttonImage(MakeImage("button", canvas, At({400, 900}, {200, 100}))),
          button(buttonImage.GetGameObject().AddComponent<Engine::Ui::Button>()) {
        // Listeners add up: a test that adds its own to the button still gets its clicks counted
        // here.
        button.OnClick().Add([this] { ++clicks; });
    }

    // Drops the event data and keeps the arrival order, so one comparison checks both who was
    // notified and when.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const Note& note : notes) {
            kinds.push_back(note.what);
        }
        return kinds;
    }

    // The button spans x 400 to 600 and y 900 to 1000, so this is its centre. The other point
    // touches the catcher alone.
    const glm::vec2 onButton{500, 950};
    const glm::vec2 offButton{100, 100};
    std::vector<Note> notes;
    int clicks = 0;
    Engine::GameObject& canvas;
    Engine::Ui::Image& catcherImage;
    PointerRecorder& catcher;
    Engine::Ui::Image& buttonImage;
    Engine::Ui::Button& button;
};

// The catcher lies under the button's area too, so an empty list after the first tap shows that a
// press stops at the front element and doesn't fall through.
TEST_F(PointerRoutingTest, ATapOnAButtonClicksItOnceAndNothingBehind) {
    Tap(onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(notes.empty());

    Tap(offButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"catcher:down", "catcher:up", "catcher:click"}));
}

// Two crossed gestures: pressed on the button and released over the catcher, then the reverse. The
// first leaves no note, since its release belongs to the button that took the press and not to the
// element under the pointer.
TEST_F(PointerRoutingTest, AClickNeedsDownAndUpOnTheSameElement) {
    input().PointerDown(0, onButton);
    input().PointerUp(0, offButton);
    input().PointerDown(0, offButton);
    input().PointerUp(0, onButton);
    EXPECT_EQ(clicks, 0);
    // The catcher's press went up over the button: its up still comes, no click.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"catcher:down", "catcher:up"}));
}

// The label spans x 410 to 460 and y 910 to 960 on screen, so (415, 915) touches the text and not
// the button's image. The text has no click handler, so the press climbs to its parent.
TEST_F(PointerRoutingTest, AClickOnALabelReachesTheButtonAboveIt) {
    auto& label = MakeElement("label", buttonImage.GetGameObject(), At({10, 10}, {50, 50}))
                      .AddComponent<Engine::Ui::Text>();
    label.SetText("OK");
    Tap({415, 915});
    EXPECT_EQ(clicks, 1);
}

// The panel and the row have no graphic; the icon is what gets hit, at x 0 to 50 and y 1500 to
// 1550. From there the search climbs the parents and stops at the first enabled handler, so the
// catcher, a sibling of the panel, is never asked.
TEST_F(PointerRoutingTest, TheNearestHandlerAboveTheHitTakesEachNotification) {
    auto& panel = MakeElement("panel", canvas, At({0, 1500}, {500, 500}));
    panel.AddComponent<PointerRecorder>(notes, "panel");
    auto& row = MakeElement("row", panel, At({0, 0}, {500, 100}));
    MakeImage("icon", row, At({0, 0}, {50, 50}));
    Tap({10, 1510});
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"panel:down", "panel:up", "panel:click"}));

    notes.clear();
    // With a handler on the row, the panel above it hears nothing: one taker ends the climb.
    row.AddComponent<PointerRecorder>(notes, "row");
    Tap({10, 1510});
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"row:down", "row:up", "row:click"}));

    notes.clear();
    // A disabled handler is passed over as if it were absent, and the climb goes on to the panel.
    row.GetComponent<PointerRecorder>()->SetEnabled(false);
    Tap({10, 1510});
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"panel:down", "panel:up", "panel:click"}));
}

TEST_F(PointerRoutingTest, DragBeginsPastTheThresholdAndCarriesPositionsAndDeltas) {
    // The moves below are chosen around a threshold of 10 pixels, so the test stops here if it
    // differs.
    ASSERT_FLOAT_EQ(Engine::Ui::UiInput::DragThreshold(), 10.0f);  // 400 dpi
    input().PointerDown(3, {100, 100});
    input().PointerMove(3, {105, 100});
    // The distance from the press is now 9.9 pixels, still short of 10, so no drag note is
    // written.
    input().PointerMove(3, {109.9f, 100});
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"catcher:down"}));

    // Exactly 10 pixels from the press: reaching the threshold is enough. This one move sends both
    // begin and the first drag, with the same data.
    input().PointerMove(3, {110, 100});
    input().PointerMove(3, {120, 130});
    input().PointerMove(3, {120, 130});  // not a move
    // The last step of (1, 1) is carried by up, click and end, with no further drag. The click
    // still comes because the component that was dragged is also the one that was pressed.
    input().PointerUp(3, {121, 131});
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"catcher:down", "catcher:begin", "catcher:drag",
                                                 "catcher:drag", "catcher:up", "catcher:click",
                                                 "catcher:end"}));
    struct Expected {
        glm::vec2 position;
        glm::vec2 delta;
    };
    // One row for each note, in the order checked above. A delta runs from the previous position,
    // moves below the threshold included: the drag begins with 110 - 109.9 = 0.1, not with the 10
    // pixels since the press.
    const std::vector<Expected> expected = {{{100, 100}, {0, 0}},    {{110, 100}, {0.1f, 0}},
                                            {{110, 100}, {0.1f, 0}}, {{120, 130}, {10, 30}},
                                            {{121, 131}, {1, 1}},    {{121, 131}, {1, 1}},
                                            {{121, 131}, {1, 1}}};
    // Guards the loop below, which indexes both lists with the same counter.
    ASSERT_EQ(notes.size(), expected.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        const PointerEventData& data = notes[i].data;
        EXPECT_EQ(data.pointerId, 3) << notes[i].what;
        EXPECT_EQ(data.pressPosition, glm::vec2(100, 100)) << notes[i].what;
        // A tolerance is needed because 110 - 109.9f isn't exactly 0.1 in float.
        EXPECT_NEAR(data.position.x, expected[i].position.x, 1e-4) << notes[i].what;
        EXPECT_NEAR(data.position.y, expected[i].position.y, 1e-4) << notes[i].what;
        EXPECT_NEAR(data.delta.x, expected[i].delta.x, 1e-4) << notes[i].what;
        EXPECT_NEAR(data.delta.y, expected[i].delta.y, 1e-4) << notes[i].what;
    }
}

// The threshold is the density divided by 40: 400 gives 10, 160 gives 4 and 96 gives 2.4. A
// density that is zero, negative, NaN or infinite falls back to the 96 dpi result.
TEST_F(PointerRoutingTest, DragThresholdFollowsDotsPerInch) {
    struct Case {
        float dpi;
        float pixels;
    };
    for (Case c : {Case{400, 10}, Case{96, 2.4f}, Case{160, 4}, Case{0, 2.4f}, Case{-5, 2.4f},
                   Case{NAN, 2.4f}, Case{INFINITY, 2.4f}}) {
        platform->SetScreen({1000, 2000, true}, c.dpi);
        EXPECT_FLOAT_EQ(Engine::Ui::UiInput::DragThreshold(), c.pixels) << c.dpi;
        notes.clear();
        input().PointerDown(0, {100, 100});
        // Nine tenths of the threshold leaves the down as the only note. The full distance then
        // adds begin and drag, which makes three.
        input().PointerMove(0, {100, 100 + c.pixels * 0.9f});
        EXPECT_EQ(Kinds().size(), 1u) << c.dpi;
        input().PointerMove(0, {100, 100 + c.pixels});
        EXPECT_EQ(Kinds().size(), 3u) << c.dpi;  // begin and drag
        // Ends the press before the next case. A second down with the same id would first cancel
        // the old press and add its notes to the new count.
        input().PointerUp(0, {100, 100});
    }
}

// The item has a click handler but no drag handler, so the press goes to its button and the drag
// to the list above it. When the drag begins on a component other than the pressed one, the button
// loses its press and gets no click.
TEST_F(PointerRoutingTest, ADragOfAnotherComponentTakesTheClickFromAButton) {
    auto& list = MakeElement("list", canvas, At({0, 0}, {1000, 800}));
    list.AddComponent<PointerRecorder>(notes, "list");
    auto& item = MakeImage("item", list, At({100, 100}, {200, 100}));
    auto& itemButton = item.GetGameObject().AddComponent<Engine::Ui::Button>();
    int itemClicks = 0;
    itemButton.OnClick().Add([&itemClicks] { ++itemClicks; });

    input().PointerDown(0, {150, 150});
    // Moves 15 pixels, past the threshold of 10.
    input().PointerMove(0, {150, 165});
    input().PointerUp(0, {150, 165});
    EXPECT_EQ(itemClicks, 0);
    EXPECT_FALSE(itemButton.IsPressed());
    // The list could record down and up as well, but the button took the press, so the list sees
    // the drag notifications alone.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"list:begin", "list:drag", "list:end"}));

    notes.clear();
    input().PointerDown(0, {150, 150});
    input().PointerMove(0, {155, 150});  // below the threshold: still a tap
    input().PointerUp(0, {155, 150});
    EXPECT_EQ(itemClicks, 1);
    EXPECT_TRUE(notes.empty());
}

// Being non-interactable and being inactive differ. The first keeps the button in the way, so the
// tap is swallowed; the second takes it out of the hit test, so the same tap reaches the catcher.
TEST_F(PointerRoutingTest, ANonInteractableButtonIgnoresClicksAndStillBlocks) {
    button.SetInteractable(false);
    Tap(onButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(button.IsPressed());

    button.SetInteractable(true);
    Tap(onButton);
    EXPECT_EQ(clicks, 1);

    button.GetGameObject().SetActive(false);
    Tap(onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"catcher:down", "catcher:up", "catcher:click"}));
}

// A cancel releases the button without a click. For the catcher it still sends up and then end, so
// a handler that reacted to down or begin gets its closing call.
TEST_F(PointerRoutingTest, CancelEndsThePressAndTheDragWithoutAClick) {
    input().PointerDown(0, onButton);
    EXPECT_TRUE(button.IsPressed());
    input().PointerCancel(0);
    EXPECT_FALSE(button.IsPressed());
    input().PointerUp(0, onButton);  // the platform's late up: nobody is down any more
    EXPECT_EQ(clicks, 0);

    input().PointerDown(1, offButton);
    // Moves 50 pixels, so the cancel meets a running drag and not just a press.
    input().PointerMove(1, offButton + glm::vec2(0, 50));
    input().PointerCancel(1);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"catcher:down", "catcher:begin", "catcher:drag",
                                                 "catcher:up", "catcher:end"}));
    EXPECT_EQ(input().PressCount(), 0u);
}

// The tint follows the button's state and is multiplied with the image's own colour: red (1, 0, 0,
// 1) under the pressed grey (0.5, 0.5, 0.5, 1) shows as (0.5, 0, 0, 1).
TEST_F(PointerRoutingTest, ButtonTintsItsTargetForEachState) {
    const glm::vec4 normal{1, 1, 1, 1};
    const glm::vec4 pressed{0.5f, 0.5f, 0.5f, 1};
    const glm::vec4 disabled{0.2f, 0.2f, 0.2f, 0.5f};
    button.SetNormalColor(normal);
    button.SetPressedColor(pressed);
    button.SetDisabledColor(disabled);
    buttonImage.SetColor({1, 0, 0, 1});
    EXPECT_EQ(buttonImage.Tint(), normal);

    input().PointerDown(0, onButton);
    EXPECT_EQ(buttonImage.Tint(), pressed);
    EXPECT_EQ(buttonImage.EffectiveColor(), glm::vec4(0.5f, 0, 0, 1));
    input().PointerMove(0, offButton);  // held elsewhere: still this button's press
    EXPECT_EQ(buttonImage.Tint(), pressed);
    input().PointerUp(0, offButton);
    EXPECT_EQ(buttonImage.Tint(), normal);
    EXPECT_EQ(buttonImage.Color(), glm::vec4(1, 0, 0, 1));  // the image's own colour is kept

    button.SetInteractable(false);
    EXPECT_EQ(buttonImage.Tint(), disabled);
    // A press on a disabled button must not switch the tint to the pressed colour.
    input().PointerDown(0, onButton);
    EXPECT_EQ(buttonImage.Tint(), disabled);
    input().PointerUp(0, onButton);

    // A separate target: the icon, not the button's own image.
    auto& icon = MakeImage("icon", button.GetGameObject(), At({0, 0}, {10, 10}));
    // A new target takes the colour of the current state at once, without waiting for the next
    // change of state.
    button.SetTargetGraphic(&icon);
    EXPECT_EQ(icon.Tint(), disabled);
    button.SetInteractable(true);
    input().PointerDown(0, onButton);
    // The icon spans just x 400 to 410 and y 900 to 910, so the press hits the button's own image
    // while the tint goes to the icon.
    EXPECT_EQ(icon.Tint(), pressed);
    // Hiding the button ends its pressed look, and the up that follows makes no click.
    button.GetGameObject().SetActive(false);  // hidden mid-press
    EXPECT_EQ(icon.Tint(), normal);
    input().PointerUp(0, onButton);
    EXPECT_EQ(clicks, 0);
}

// Two held pointers overlap in time, and each ends on the element it started on, so each makes its
// own click.
TEST_F(PointerRoutingTest, PointersAreFollowedApartUnlessMultiTouchIsOff) {
    input().PointerDown(0, offButton);
    input().PointerDown(1, onButton);
    input().PointerUp(0, offButton);
    input().PointerUp(1, onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"catcher:down", "catcher:up", "catcher:click"}));

    notes.clear();
    // With multi-touch off, a down that comes while another pointer is held is ignored, and so is
    // its up. The rule is about being held at the same time, not about the id: pointer 1 works
    // once pointer 0 is up.
    input().SetMultiTouchEnabled(false);
    input().PointerDown(0, offButton);
    input().PointerDown(1, onButton);  // a second finger: not followed
    input().PointerUp(1, onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.IsPressed());
    input().PointerUp(0, offButton);
    Tap(onButton, 1);  // alone again: followed
    EXPECT_EQ(clicks, 2);
}

// Runs a table of odd call sequences. Each must leave no press behind, or the leftover would
// disturb the case after it.
TEST_F(PointerRoutingTest, OddAndHostileInputIsDroppedWithoutHarm) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(Engine::Ui::UiInput&)> input;
        std::vector<std::string> kinds;
        int clicks;
    };
    const std::vector<Case> cases = {
        {"up without down", [&](auto& in) { in.PointerUp(0, offButton); }, {}, 0},
        {"move and cancel of unknown ids",
         [&](auto& in) {
             in.PointerDown(0, offButton);
             // A move of 500 pixels would start a drag if it were taken for pointer 0, so the
             // plain click expected here shows that ids are kept apart.
             in.PointerMove(7, offButton + glm::vec2(0, 500));
             in.PointerCancel(8);
             in.PointerUp(9, offButton);
             in.PointerUp(0, offButton);
         },
         {"catcher:down", "catcher:up", "catcher:click"},
         0},
        {"extreme ids",
         [&](auto& in) {
             // Ids are not limited to small or positive numbers. Two pointers on one button make
             // one click each, whatever the order of their ups.
             in.PointerDown(INT_MIN, onButton);
             in.PointerDown(INT_MAX, onButton);
             in.PointerUp(INT_MAX, onButton);
             in.PointerUp(INT_MIN, onButton);
         },
         {},
         2},
        {"down at NaN",
         [&](auto& in) {
             // A press at a non-finite point never starts, so the up that follows has nothing to
             // end.
             in.PointerDown(0, {nan, 5});
             in.PointerUp(0, onButton);
         },
         {},
         0},
        {"moves to NaN and infinity are dropped",
         [&](auto& in) {
             in.PointerDown(0, offButton);
             // A bad move is dropped but the press goes on from its last good position, so the up
             // still makes a click.
             in.PointerMove(0, {nan, nan});
             in.PointerMove(0, {inf, 0});
             in.PointerUp(0, offButton);
         },
         {"catcher:down", "catcher:up", "catcher:click"},
         0},
        {"up at NaN ends the press where it was",
         [&](auto& in) {
             in.PointerDown(0, onButton);
             // The release uses the last good position, which is on the button, and therefore
             // clicks.
             in.PointerUp(0, {nan, -inf});
         },
         {},
         1},
        {"huge coordinates are clamped",
         [&](auto& in) {
             in.PointerDown(0, offButton);
             // These values are finite, but unclamped the next move would span 6e38, beyond the
             // float maximum of about 3.4e38, and its delta would become infinite.
             in.PointerMove(0, {3e38f, -3e38f});
             in.PointerMove(0, {-3e38f, 3e38f});
             in.PointerUp(0, {1e30f, 1e30f});
         },
         {"catcher:down", "catcher:begin", "catcher:drag", "catcher:drag", "catcher:up",
          "catcher:end"},
         0},
        {"a second down of the same pointer cancels the first",
         [&](auto& in) {
             in.PointerDown(0, offButton);
             // The first press is closed with an up and no click, then the new one starts on the
             // button and clicks normally.
             in.PointerDown(0, onButton);
             in.PointerUp(0, onButton);
         },
         {"catcher:down", "catcher:up"},
         1},
    };
    for (const Case& c : cases) {
        notes.clear();
        clicks = 0;
        c.input(input());
        EXPECT_EQ(Kinds(), c.kinds) << c.name;
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(input().PressCount(), 0u) << c.name;
        for (const Note& note : notes) {
            EXPECT_TRUE(std::isfinite(note.data.position.x) && std::isfinite(note.data.delta.y))
                << c.name;
        }
    }
}

// Twelve downs go over the limit; the ones that don't fit are ignored, and so are their ups. Each
// followed pointer leaves down, up and click, hence three notes apiece.
TEST_F(PointerRoutingTest, AtMostTenPointersAreFollowed) {
    for (int id = 0; id < 12; ++id) {
        input().PointerDown(id, offButton);
    }
    EXPECT_EQ(input().PressCount(), Engine::Ui::UiInput::MaxPointers);
    for (int id = 0; id < 12; ++id) {
        input().PointerUp(id, offButton);
    }
    EXPECT_EQ(input().PressCount(), 0u);
    EXPECT_EQ(notes.size(), 3 * Engine::Ui::UiInput::MaxPointers);
}

TEST_F(PointerRoutingTest, HandlersMayChangeTheSceneAndTheInputMidGesture) {
    // The click hides the screen, starts another press and destroys the button.
    button.OnClick().Add([this] {
        // This runs while the release is still being delivered, so the canvas, the presses and the
        // button all change under the input's feet. The nested press is cancelled at once and must
        // leave no note.
        canvas.SetActive(false);
        input().PointerDown(5, onButton);
        input().PointerCancel(5);
        scene().Destroy(button.GetGameObject());
    });
    Tap(onButton);
    EXPECT_EQ(clicks, 1);
    canvas.SetActive(true);
    // A frame is run after the destruction and before the next tap, which then finds the catcher
    // where the button used to be.
    RunFrames(1);
    Tap(onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"catcher:down", "catcher:up", "catcher:click"}));
}

// The back key has an event of its own, raised once for each call and without a pointer.
TEST_F(PointerRoutingTest, BackKeyRaisesOnBack) {
    int backs = 0;
    input().OnBack().Add([&backs] { ++backs; });
    input().BackPressed();
    input().BackPressed();
    EXPECT_EQ(backs, 2);
}

}  // namespace
