#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/events/Event.h"

union SDL_Event;

namespace Engine {

class Runtime;

// SDL's events into the runtime, as a phone's platform would deliver them:
//   - the left mouse button and each finger as a pointer of the runtime's UI
//     (down, move, up), positions mapped from the window into the frame's
//     pixels through the presented rectangle; the mouse is pointer MousePointerId,
//     fingers take the lowest free id from 0 while they are down;
//   - focus lost cancels every pointer that is down (the platform took them);
//   - Escape and the Android back key are the UI's back press;
//   - quitting (the window closed) pauses the application, then is the
//     platform's quit;
//   - minimising or going to the background pauses the application, coming
//     back resumes it; focus changes are sent as such;
//   - a change of the window's size raises Resized, for the owner of the window
//     to apply to the platform's screen.
// Mouse events that SDL makes from touches, and touches it makes from the mouse,
// are dropped: each press arrives once.
class SdlInput {
public:
    static constexpr int MousePointerId = -1;
    static constexpr int MaxFingers = 10;

    explicit SdlInput(Runtime& runtime);
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Where frames of `frameSize` pixels are shown in a window of `windowSize`
    // (window coordinates, as SDL's events give them).
    void SetView(glm::vec2 windowSize, glm::ivec2 frameSize);

    // Handles every event in SDL's queue; for the runtime's input phase.
    void Poll();
    void Handle(const SDL_Event& event);

    Event<>& Resized() { return _resized; }

private:
    struct Finger {
        int64_t touchId = 0;
        int64_t fingerId = 0;
        int pointerId = 0;
    };

    void HandleMouseButton(const SDL_Event& event, bool down);
    void HandleFinger(const SDL_Event& event);
    void HandleWindow(const SDL_Event& event);
    void SetPaused(bool paused);
    void CancelAll();
    glm::vec2 ToFrame(glm::vec2 windowPoint) const;
    std::optional<int> FingerPointer(int64_t touchId, int64_t fingerId) const;
    std::optional<int> FreeFingerPointer() const;

    Runtime& _runtime;
    glm::vec2 _windowSize{0.0f};
    glm::ivec2 _frameSize{0};
    bool _mouseDown = false;
    bool _paused = false;
    std::vector<Finger> _fingers;
    Event<> _resized;
};

}  // namespace Engine
