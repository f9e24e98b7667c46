/*
 * Checks how SDL events become pointer notifications, back presses, pause and focus changes,
 * resizes and quitting. The helpers put hand-made events on SDL's queue; nothing happens to them
 * until Take polls the input, which handles them in order. A component on a full-screen element
 * and the quit handler write to one shared list of lines, so a single comparison checks both what
 * was reported and in which order.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/backends/sdl/SdlInput.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/UiFixture.h"

namespace {

using Engine::SdlInput;
using Engine::Ui::PointerEventData;

// Writes down each pointer notification as "kind id x,y" (frame pixels, rounded).
class PointerLog : public Engine::Component,
                   public Engine::Ui::IPointerDownHandler,
                   public Engine::Ui::IPointerUpHandler,
                   public Engine::Ui::IPointerClickHandler {
public:
    // Keeps a reference to the fixture's list, so what the component logs is visible to the test
    // directly.
    explicit PointerLog(std::vector<std::string>& lines) : _lines(lines) {}

    void OnPointerDown(const PointerEventData& e) override { Write("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Write("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Write("click", e); }
    void OnApplicationPause(bool paused) override { _lines.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focus) override { _lines.push_back(focus ? "focus" : "blur"); }

private:
    // Rounding to whole pixels keeps float noise from the mapping out of the compared text.
    void Write(const char* kind, const PointerEventData& e) {
        _lines.push_back(
            fmt::format("{} {} {:.0f},{:.0f}", kind, e.pointerId, e.position.x, e.position.y));
    }
    std::vector<std::string>& _lines;
};

// A 1000 x 2000 frame shown in a 600 x 1000 window: scaled by a half, with bars
// of 50 window points left and right. A full-screen element logs the pointers.
class SdlInputTest : public UiTest::UiFixture {
protected:
    // Only SDL's event part is started, so no window or display is needed; the window size is
    // simply told to the input. If SDL fails to start, the assert ends the setup and the test body
    // does not run.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        Engine::GameObject& canvas = MakeCanvas("Canvas");
        Engine::GameObject& catcher = MakeElement(
            "Catcher", canvas, {glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f), {}, {}});
        catcher.AddComponent<Engine::Ui::Image>();
        catcher.AddComponent<PointerLog>(lines);
        input.SetView({600.0f, 1000.0f}, {1000, 2000});
    }
    // Shutting SDL down also empties its queue, so events left by one test do not reach the next.
    void TearDown() override {
        SDL_Quit();
        UiFixture::TearDown();
    }

    // SDL copies the event, so a local one is enough. It returns 1 for an event that was queued
    // and 0 for one that was filtered out. A failed assert leaves only this helper, not the
    // calling test.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // The position is in window points with y downwards. The last argument tells a real mouse from
    // one SDL makes up for a touch.
    static void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.which = which;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }
    static void Motion(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = SDL_BUTTON_LMASK;
        Push(event);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, unlike the points of the
    // mouse events.
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = touch;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        Push(event);
    }
    static void Key(SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.repeat = repeat;
        Push(event);
    }
    static void Window(SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        Push(event);
    }
    // Polls once and hands over what was logged, leaving the list empty, so each call returns only
    // the lines since the one before.
    std::vector<std::string> Take() {
        input.Poll();
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }

    // The input is built from the runtime before SetUp runs, so the base fixture must already have
    // made the runtime in its constructor.
    std::vector<std::string> lines;
    SdlInput input{*runtime};
};

// The frame point is ((x - 50) * 2, (1000 - y) * 2). For 549,1 that is 499 * 2 = 998 and 999 * 2 =
// 1998, just inside the right and top edges.
TEST_F(SdlInputTest, MousePressMapsTheWindowPointIntoTheFrame) {
    struct Case {
        int x, y;
        const char* frame;
    };
    // Window y grows downwards, frame y upwards; the bars are 50 points wide.
    for (const Case& c :
         {Case{300, 500, "500,1000"}, Case{100, 900, "100,200"}, Case{549, 1, "998,1998"}}) {
        // Press and release are both queued before the poll, so even a press that lasts less than
        // a frame must give all three lines.
        Mouse(SDL_MOUSEBUTTONDOWN, c.x, c.y);
        Mouse(SDL_MOUSEBUTTONUP, c.x, c.y);
        const std::string at = c.frame;
        EXPECT_EQ(Take(),
                  (std::vector<std::string>{"down -1 " + at, "up -1 " + at, "click -1 " + at}))
            << c.x << "," << c.y;
    }
}

TEST_F(SdlInputTest, OnlyTheLeftButtonOfARealMousePresses) {
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 500, SDL_BUTTON_RIGHT);
    Mouse(SDL_MOUSEBUTTONUP, 300, 500, SDL_BUTTON_RIGHT);
    // What SDL makes of a touch comes again as finger events.
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 500, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEBUTTONUP, 300, 500, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    // An up without its down (pressed outside the window) is no press.
    Mouse(SDL_MOUSEBUTTONUP, 300, 500);
    // One check covers all three cases, as none of them may log anything.
    EXPECT_TRUE(Take().empty());
}

TEST_F(SdlInputTest, ADragEndsWhereTheMouseWasLetGo) {
    // The release at x = 400 maps to (400 - 50) * 2 = 700, and the click reports this point and
    // not the one of the press.
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 500);
    Motion(400, 500);
    Mouse(SDL_MOUSEBUTTONUP, 400, 500);
    // Moved far from where it went down, but still over the same element: a click.
    EXPECT_EQ(Take(), (std::vector<std::string>{"down -1 500,1000", "up -1 700,1000",
                                                "click -1 700,1000"}));
    EXPECT_EQ(runtime->Ui().PressCount(), 0u);
}

// Finger 77 gets id 0 and finger 12 gets id 1. Lifting 77 frees 0, so finger 5 takes 0 while 1 is
// still held. For the height, 0.9 of 1000 is 900 points from the top, 100 from the bottom, and so
// 200 in the frame.
TEST_F(SdlInputTest, FingersTakeTheLowestFreeIdsAndMapFromWindowFractions) {
    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    Finger(SDL_FINGERDOWN, 12, 0.25f, 0.9f);
    Finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 12, 0.25f, 0.9f);
    Finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
    // The mouse as SDL's synthetic touch device: already handled as the mouse.
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);
    // 0.25 of 600 is 150 points, 100 into the frame's half-scale picture.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"down 0 500,1000", "down 1 200,200", "up 0 500,1000",
                                        "click 0 500,1000", "down 0 500,1000", "up 1 200,200",
                                        "click 1 200,200", "up 0 500,1000", "click 0 500,1000"}));
}

TEST_F(SdlInputTest, WithMultiTouchOffASecondFingerIsNotFollowed) {
    runtime->Ui().SetMultiTouchEnabled(false);
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Finger(SDL_FINGERDOWN, 2, 0.25f, 0.9f);
    Finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    // By now the first finger is gone, but the second was never taken up, so its release must stay
    // silent too.
    Finger(SDL_FINGERUP, 2, 0.25f, 0.9f);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"down 0 500,1000", "up 0 500,1000", "click 0 500,1000"}));
}

TEST_F(SdlInputTest, LosingFocusCancelsEveryPressWithoutAClick) {
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 500);
    Finger(SDL_FINGERDOWN, 9, 0.25f, 0.9f);
    // Both presses end at their last positions with an up but no click, and the element hears of
    // the lost focus only after that.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    // The ups that follow belong to presses already ended.
    Mouse(SDL_MOUSEBUTTONUP, 300, 500);
    Finger(SDL_FINGERUP, 9, 0.25f, 0.9f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"down -1 500,1000", "down 0 200,200",
                                                "up -1 500,1000", "up 0 200,200", "blur"}));
    EXPECT_EQ(runtime->Ui().PressCount(), 0u);
}

// Repeated window events must not repeat the notification: the second minimise and the second
// restore leave no line.
TEST_F(SdlInputTest, MinimisingPausesOnceAndRestoringResumes) {
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(Take(), (std::vector<std::string>{"pause", "resume", "focus"}));
}

TEST_F(SdlInputTest, EscapeAndTheBackKeyAreTheBackPress) {
    int backs = 0;
    runtime->Ui().OnBack().Add([&backs] { ++backs; });
    Key(SDLK_ESCAPE);
    Key(SDLK_AC_BACK);
    // A held key repeats; other keys are no back press.
    Key(SDLK_ESCAPE, 1);
    Key(SDLK_SPACE);
    // Called only to poll the queue; the returned lines do not matter, since the back presses are
    // counted by the listener.
    Take();
    EXPECT_EQ(backs, 2);
}

TEST_F(SdlInputTest, ClosingTheWindowPausesThenIsThePlatformsQuit) {
    // Writing to the same list as the pointer log shows the order: the held press ends without a
    // click, then comes the pause, then the quit.
    platform->SetQuitHandler([this] { lines.push_back("quit"); });
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 500);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"down -1 500,1000", "up -1 500,1000", "pause", "quit"}));
}

TEST_F(SdlInputTest, AChangeOfTheWindowsSizeIsAnnounced) {
    int resizes = 0;
    // The listener runs during the poll, so the count is read only after Take.
    input.Resized().Add([&resizes] { ++resizes; });
    Window(SDL_WINDOWEVENT_SIZE_CHANGED);
    Take();
    EXPECT_EQ(resizes, 1);
}

}  // namespace
