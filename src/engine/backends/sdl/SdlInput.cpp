/*
 * Drains SDL's event queue and turns each event of interest into a call on the runtime, its UI or
 * the platform. Pointer positions pass through ToFrame, which relies on the sizes from SetView;
 * they start at zero, so SetView has to come before pointer events. _mouseDown and _fingers record
 * which presses the UI has been told about, so moves and ups go out only for those, and CancelAll
 * can end them together. _paused filters repeated pause and resume events.
 */
#include "engine/backends/sdl/SdlInput.h"

#include <algorithm>

#include <SDL.h>

#include "engine/runtime/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/render/PresentRect.h"
#include "engine/ui/UiInput.h"

namespace Engine {

SdlInput::SdlInput(Runtime& runtime) : _runtime(runtime) {}

void SdlInput::SetView(glm::vec2 windowSize, glm::ivec2 frameSize) {
    _windowSize = windowSize;
    _frameSize = frameSize;
}

void SdlInput::Poll() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        Handle(event);
    }
}

void SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            HandleMouseButton(event, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION:
            // Motion without a press is not forwarded, so the UI gets no hover. Motion that SDL
            // derives from a touch is skipped because the finger event brings it too.
            if (_mouseDown && event.motion.which != SDL_TOUCH_MOUSEID) {
                _runtime.Ui().PointerMove(MousePointerId,
                                          ToFrame({static_cast<float>(event.motion.x),
                                                   static_cast<float>(event.motion.y)}));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event);
            break;
        case SDL_KEYDOWN:
            // Holding the key makes SDL repeat the event; only the first one counts, so one press
            // goes back one step.
            if (event.key.repeat == 0 &&
                (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
                _runtime.Ui().BackPressed();
            }
            break;
        case SDL_WINDOWEVENT:
            HandleWindow(event);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            // As a phone leaves an app: paused first (progress stored), then quit.
            CancelAll();
            // Sends nothing if the application is already paused, for example when it is closed
            // while minimised.
            SetPaused(true);
            Platform::Current().Quit();
            break;
        default:
            break;
    }
}

void SdlInput::HandleMouseButton(const SDL_Event& event, bool down) {
    // Touches arrive as finger events of their own.
    if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    const glm::vec2 position =
        ToFrame({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
    if (down) {
        // The flag changes before the UI is called, so a handler that leads back into this class
        // sees the current state.
        _mouseDown = true;
        _runtime.Ui().PointerDown(MousePointerId, position);
    } else if (_mouseDown) {
        // Reached only for a press still on record. After CancelAll the late release of the button
        // is ignored, so the UI does not get an up following a cancel.
        _mouseDown = false;
        _runtime.Ui().PointerUp(MousePointerId, position);
    }
}

void SdlInput::HandleFinger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    // The mouse, already handled as such.
    if (finger.touchId == SDL_MOUSE_TOUCHID) {
        return;
    }
    // Finger positions are fractions of the window.
    const glm::vec2 position = ToFrame(glm::vec2{finger.x, finger.y} * _windowSize);
    // The result is a copy of the id, not a reference into _fingers, so it stays valid after the
    // entry is erased below.
    std::optional<int> pointer = FingerPointer(finger.touchId, finger.fingerId);
    Ui::UiInput& ui = _runtime.Ui();
    if (event.type == SDL_FINGERDOWN) {
        // A down of a finger already down means its up was lost: the UI ends the
        // first press itself, so the finger keeps its id.
        if (!pointer) {
            pointer = FreeFingerPointer();
            // With MaxFingers already down the new finger gets no entry, and its later motion and
            // up events are dropped by the test further down.
            if (!pointer) {
                return;
            }
            _fingers.push_back({finger.touchId, finger.fingerId, *pointer});
        }
        ui.PointerDown(*pointer, position);
    } else if (!pointer) {
        return;
    } else if (event.type == SDL_FINGERMOTION) {
        ui.PointerMove(*pointer, position);
    } else {
        // The entry goes before the UI hears of the up, so the id is already free for the next
        // finger while handlers run.
        std::erase_if(_fingers, [&](const Finger& f) { return f.pointerId == *pointer; });
        ui.PointerUp(*pointer, position);
    }
}

void SdlInput::HandleWindow(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Pointers are cancelled before the focus change is sent, so its receivers find no
            // press still open.
            CancelAll();
            _runtime.SendApplicationFocus(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            _runtime.SendApplicationFocus(true);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            CancelAll();
            SetPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // SDL sends this event for size changes made by the program as well as by the user.
            _resized.Invoke();
            break;
        default:
            break;
    }
}

void SdlInput::SetPaused(bool paused) {
    // Minimising and entering the background can both arrive for one departure; only a real change
    // is passed on, so the runtime sees one pause and one resume. The first resuming event ends
    // the pause, whichever event began it.
    if (paused != _paused) {
        _paused = paused;
        _runtime.SendApplicationPause(paused);
    }
}

void SdlInput::CancelAll() {
    Ui::UiInput& ui = _runtime.Ui();
    if (_mouseDown) {
        _mouseDown = false;
        ui.PointerCancel(MousePointerId);
    }
    std::vector<Finger> fingers;
    // The list is emptied before any callback runs. A handler that leads back here finds nothing
    // left to cancel and cannot disturb the loop, which walks the local copy.
    fingers.swap(_fingers);
    for (const Finger& finger : fingers) {
        ui.PointerCancel(finger.pointerId);
    }
}

glm::vec2 SdlInput::ToFrame(glm::vec2 windowPoint) const {
    return Render::WindowToFrame(windowPoint, _frameSize, _windowSize);
}

std::optional<int> SdlInput::FingerPointer(int64_t touchId, int64_t fingerId) const {
    // Both ids must match, so equal finger ids on two touch devices remain separate pointers.
    auto it = std::find_if(_fingers.begin(), _fingers.end(), [&](const Finger& f) {
        return f.touchId == touchId && f.fingerId == fingerId;
    });
    return it != _fingers.end() ? std::optional<int>(it->pointerId) : std::nullopt;
}

// Picks the lowest id not in use: with 0 and 2 down the next finger gets 1. Ids run from 0 to
// MaxFingers - 1 and so never meet MousePointerId, which is -1.
std::optional<int> SdlInput::FreeFingerPointer() const {
    for (int id = 0; id < MaxFingers; ++id) {
        if (std::none_of(_fingers.begin(), _fingers.end(),
                         [id](const Finger& f) { return f.pointerId == id; })) {
            return id;
        }
    }
    return std::nullopt;
}

}  // namespace Engine
