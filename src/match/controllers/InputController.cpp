/*
 * Pointer notifications come in through the handler methods and leave as static events that
 * listeners subscribe to. A drag starts a wait, and OnDrag lets that wait finish once the pointer
 * has moved far enough; only then is the drag announced with DragBegin. Toggle switches input on
 * and off in the middle of a gesture, so two remembered events carry the gesture across:
 * _cachedEvent marks a DragBegin still owed, and _lastBeginEvent holds the newest step of a drag
 * already announced. Lifting the pointer stops the wait and clears both.
 */
#include "match/controllers/InputController.h"

#include <functional>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/core/StaticState.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/Platform.h"
#include "foundation/coroutine/CoroutineController.h"

namespace Game::Scripts::Controllers {

using BrixelCoroutine::CoroutineController;
using Engine::Ui::PointerEventData;

bool InputController::IsPressed = false;
Engine::Event<bool> InputController::Pressed;
Engine::Event<glm::vec3> InputController::DragBegin;
Engine::Event<glm::vec2> InputController::PointerDown;
Engine::Event<glm::vec2, glm::vec2> InputController::Dragging;
Engine::Event<glm::vec3> InputController::ScaledDragging;
Engine::Event<glm::vec3, glm::vec3> InputController::DragInProgress;
Engine::Event<PointerEventData> InputController::DragEnd;
Engine::Event<> InputController::PointerUp;

namespace {

const bool kInputControllerRegistered =
    Engine::ComponentRegistry::Register<InputController>("InputController");

// The events and IsPressed are static and outlive any one controller, so the reset must drop their
// listeners. A new static event needs its own line here.
const bool kInputControllerReset = Engine::StaticState::RegisterReset([] {
    InputController::IsPressed = false;
    InputController::Pressed.Clear();
    InputController::DragBegin.Clear();
    InputController::PointerDown.Clear();
    InputController::Dragging.Clear();
    InputController::ScaledDragging.Clear();
    InputController::DragInProgress.Clear();
    InputController::DragEnd.Clear();
    InputController::PointerUp.Clear();
});

// Never below one pixel, so that scaling by it stays finite.
glm::vec2 ScreenSize() {
    const Engine::Platform& platform = Engine::Platform::Current();
    return glm::max(glm::vec2(static_cast<float>(platform.ScreenWidth()),
                              static_cast<float>(platform.ScreenHeight())),
                    glm::vec2(1.0f));
}

glm::vec3 PressPoint(const PointerEventData& eventData) {
    return {eventData.pressPosition.x, eventData.pressPosition.y, 0.0f};
}

}  // namespace

Engine::FieldList<InputController> InputController::Fields() {
    return Engine::FieldList<InputController>()
        .Add("InputType", &InputController::InputType)
        .Add("_raycastCatcher", &InputController::_raycastCatcher);
}

// The handle is looked up again whenever it is empty, so a destroyed camera is replaced by the
// current main one at the next call.
Engine::Camera* InputController::MainCamera() {
    if (!_mainCamera) {
        _mainCamera = Engine::Camera::Main();
    }
    return _mainCamera.Get();
}

void InputController::OnFirstFrame() {
    _halfScreen = ScreenSize() * 0.5f;
    _joystickEnabled = false;
    _idle = false;
}

void InputController::OnDestroy() {
    // The wait's completion would otherwise reach a controller that is gone.
    StopJoystickWait();
}

void InputController::OnPointerDown(const PointerEventData& eventData) {
    // PointerDown is raised before IsPressed changes, so its listeners still see the earlier
    // value. The pressed state is kept even while input is off, because Toggle reads it to pick up
    // a held finger.
    if (_active) {
        PointerDown.Invoke(eventData.pressPosition);
    }
    IsPressed = true;
    Pressed.Invoke(true);
}

void InputController::OnPointerUp(const PointerEventData& /*eventData*/) {
    if (_active) {
        PointerUp.Invoke();
    }
    StopJoystickWait();
    IsPressed = false;
    Pressed.Invoke(false);
    _cachedEvent.reset();
    // A later press must not replay this gesture when input comes back on.
    _lastBeginEvent.reset();
}

void InputController::OnBeginDrag(const PointerEventData& eventData) {
    _dragStart = eventData.position;
    // The completion may run after this object has gone, so it goes through a handle. It also
    // takes its own copy of the event, which therefore describes the start of the drag however
    // late the wait ends.
    Engine::Handle<InputController> self(this);
    CoroutineController::StartCoroutine(WaitForJoystick(), WaitJoystickCoroutineKey, true,
                                        [self, eventData](bool isStopped) {
                                            if (self) {
                                                self->OnJoystickWaitFinished(eventData, isStopped);
                                            }
                                        });
}

Engine::Routine InputController::WaitForJoystick() {
    Engine::Handle<InputController> self(this);
    // A named local: g++ 12 mishandles a capturing lambda made inside co_yield.
    std::function<bool()> passed = [self] { return !self || self->_joystickEnabled; };
    co_yield Engine::WaitUntil(std::move(passed));
}

void InputController::OnJoystickWaitFinished(const PointerEventData& eventData, bool isStopped) {
    if (isStopped) {
        return;
    }
    _idle = false;
    if (_active) {
        DragBegin.Invoke(PressPoint(eventData));
        _lastBeginEvent = eventData;
    } else {
        // The drag passed the threshold while input was off, so its DragBegin is kept back until
        // OnDrag next runs with input on.
        _cachedEvent = eventData;
    }
}

void InputController::OnDrag(const PointerEventData& eventData) {
    if (!_joystickEnabled) {
        // The threshold scales with pixel density: at 400 dots per inch it is about 400 * 0.005 =
        // 2 pixels, so a 3 pixel move counts and a 1 pixel move does not. Once passed, the flag
        // holds until the drag ends or Toggle runs.
        const float threshold = Engine::Platform::Current().ScreenDpi() * InitialInputTreshold();
        if (glm::distance(eventData.position, eventData.pressPosition) > threshold) {
            _joystickEnabled = true;
        }
    }
    // Steps of another finger have a different pointerId and leave the remembered drag alone.
    if (_lastBeginEvent && _lastBeginEvent->pointerId == eventData.pointerId) {
        _lastBeginEvent = eventData;  // the latest step of the drag that began
    }
    if (InputType == Controllers::InputType::ScaledScreenSpace) {
        const glm::vec2 scaled = eventData.position / ScreenSize();
        ScaledDragging.Invoke({scaled.x, scaled.y, 0.0f});
        return;
    }
    if (InputType == Controllers::InputType::LocalJoystick && !_joystickEnabled) {
        return;
    }
    const glm::vec2 direction = CalculateInputDirection(eventData);
    const glm::vec3 raw(direction.x, direction.y, 0.0f);
    Engine::Camera* camera = MainCamera();
    const float yaw = camera != nullptr ? camera->Yaw() : 0.0f;
    // Screen x and y become ground x and z before the turn: with no yaw, (30, 40) gives (30, 0,
    // 40). The length is kept, not normalised.
    const glm::vec3 world = Engine::MathUtil::AngleAxis(yaw, {0.0f, 1.0f, 0.0f}) *
                            glm::vec3(direction.x, 0.0f, direction.y);
    if (!_active) {
        return;
    }
    // Only the presence of the cached event matters; the press point comes from the current step.
    // Clearing it first makes DragBegin go out once, ahead of this step's Dragging.
    if (_cachedEvent) {
        _cachedEvent.reset();
        DragBegin.Invoke(PressPoint(eventData));
    }
    Dragging.Invoke(eventData.position, eventData.delta);
    DragInProgress.Invoke(world, raw);
}

void InputController::OnEndDrag(const PointerEventData& eventData) {
    _joystickEnabled = false;
    _idle = true;
    if (_active) {
        DragEnd.Invoke(eventData);
    } else {
        // A drag that ends while input is off must not leave a DragBegin owed to the next one.
        _cachedEvent.reset();
    }
}

glm::vec2 InputController::CalculateInputDirection(const PointerEventData& eventData) const {
    switch (InputType) {
        case Controllers::InputType::ScaledScreenSpace:
            return eventData.position / ScreenSize();
        case Controllers::InputType::ScreenSpace:
            // _halfScreen is measured once, on the first frame. With a 1000 by 600 screen, a
            // pointer at (600, 300) gives (100, 0).
            return eventData.position - _halfScreen;
        case Controllers::InputType::LocalJoystick:
            return eventData.position - eventData.pressPosition;
    }
    return eventData.position;
}

void InputController::Toggle(bool on) {
    _joystickEnabled = false;
    _active = on;
    if (_raycastCatcher) {
        _raycastCatcher->SetEnabled(on);
    }
    // A finger held while input comes back on resumes its drag: the last step is replayed, then a
    // begin is marked as owed so that the next OnDrag raises DragBegin. The empty event is enough,
    // as its contents are not read.
    if (on && IsPressed) {
        if (_lastBeginEvent) {
            OnDrag(*_lastBeginEvent);
        }
        _cachedEvent = PointerEventData{};
    }
    StopJoystickWait();
}

void InputController::Reset() {
    // IsPressed is cleared before input goes off, so a later Toggle(true) without a new press
    // replays nothing.
    IsPressed = false;
    Pressed.Invoke(false);
    Toggle(false);
}

void InputController::StopJoystickWait() {
    if (CoroutineController::IsCoroutineRunning(WaitJoystickCoroutineKey)) {
        CoroutineController::StopCoroutine(WaitJoystickCoroutineKey);
    }
}

}  // namespace Game::Scripts::Controllers
