#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/events/Event.h"
#include "engine/ui/HandlerRef.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {
class Scene;
}

namespace Engine::Ui {

// Routes the platform's pointer and back-key notifications into the screen
// elements of a scene. The Runtime owns one (Runtime::Ui()); the window backend
// calls it from its input-phase service, tests call it as that backend would.
// Positions are screen pixels, origin bottom left, y up.
//
// A pointer going down hits the topmost graphic that catches pointers (see
// Raycaster). From that element up the hierarchy, the nearest active and
// enabled component implementing each handler interface takes that part of
// the gesture: down at once; up, click and the drag notifications later, to
// the same components, wherever the pointer has gone meanwhile.
//   - A drag begins once the pointer is DragThreshold() pixels from where it
//     went down, if any drag handler was found; OnBeginDrag, then OnDrag on
//     that and every further move.
//   - Up: OnPointerUp, then OnPointerClick when the pointer is released over an
//     element whose nearest click handler is the one it went down on (and no
//     drag handled by another component began), then OnEndDrag if dragging.
//   - Cancel (the platform took the pointer away): OnPointerUp and OnEndDrag,
//     never a click.
// Hostile or odd input is dropped, never trusted: moves and ups of pointers
// that are not down, downs or moves at positions that are not numbers (an up
// there ends the press where the pointer last was), more than MaxPointers at
// once. Coordinates are clamped to +-CoordinateLimit so deltas stay finite. A
// second down of a pointer already down cancels its first press (its up was
// lost).
class UiInput {
public:
    // A drag begins after the pointer has moved this far: 0.025 inch, which is
    // 10 pixels at 400 dots per inch and 2.4 at 96.
    static constexpr float DragThresholdInches = 0.025f;
    // Assumed when the platform reports no usable dots per inch.
    static constexpr float FallbackDpi = 96.0f;
    static constexpr size_t MaxPointers = 10;
    static constexpr float CoordinateLimit = 1.0e6f;

    explicit UiInput(Scene& scene);
    UiInput(const UiInput&) = delete;
    UiInput& operator=(const UiInput&) = delete;

    void PointerDown(int pointerId, glm::vec2 position);
    void PointerMove(int pointerId, glm::vec2 position);
    void PointerUp(int pointerId, glm::vec2 position);
    void PointerCancel(int pointerId);

    // The back (Android) or escape key was pressed; raises OnBack.
    void BackPressed();
    Event<>& OnBack() { return _onBack; }

    // With multi-touch off, only one pointer is followed at a time: downs of
    // others are ignored while one is down. On by default.
    bool MultiTouchEnabled() const { return _multiTouchEnabled; }
    void SetMultiTouchEnabled(bool enabled) { _multiTouchEnabled = enabled; }

    // In pixels, from the current platform's dots per inch.
    static float DragThreshold();
    // How many pointers are down now.
    size_t PressCount() const { return _presses.size(); }

private:
    struct Press {
        uint64_t serial = 0;
        PointerEventData data;
        HandlerRef<IPointerUpHandler> up;
        HandlerRef<IPointerClickHandler> click;
        HandlerRef<IBeginDragHandler> beginDrag;
        HandlerRef<IDragHandler> drag;
        HandlerRef<IEndDragHandler> endDrag;
        bool dragging = false;
        bool clickEligible = true;
    };

    // The press of that pointer; with a serial, only that very press (a
    // handler may have ended it and a new one begun).
    Press* Find(int pointerId, uint64_t serial = 0);
    Press Take(int pointerId);
    static void Finish(Press& press, bool click);

    Scene& _scene;
    std::vector<Press> _presses;
    uint64_t _nextSerial = 0;
    bool _multiTouchEnabled = true;
    Event<> _onBack;
};

}  // namespace Engine::Ui
