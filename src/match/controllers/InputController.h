#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/routines/Routine.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/log/BrixLog.h"
#include "foundation/utils/SingletonBehaviour.h"
#include "match/controllers/InputType.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Controllers {

// Turns the screen's pointer notifications into game events. It takes the
// pointer from a full-screen invisible catcher image that sits behind the
// buttons (so button presses never reach it), on its own object or below it.
// While input is off the catcher is hidden and most events are held back.
class InputController : public BrixelUtils::SingletonBehaviour<InputController>,
                        public Engine::Ui::IPointerDownHandler,
                        public Engine::Ui::IPointerUpHandler,
                        public Engine::Ui::IBeginDragHandler,
                        public Engine::Ui::IDragHandler,
                        public Engine::Ui::IEndDragHandler {
public:
    static Engine::FieldList<InputController> Fields();

    static bool IsPressed;
    static Engine::Event<bool> Pressed;
    // The press position (x, y, 0) in screen pixels.
    static Engine::Event<glm::vec3> DragBegin;
    static Engine::Event<glm::vec2> PointerDown;
    // Current position and movement since the last step, in screen pixels.
    static Engine::Event<glm::vec2, glm::vec2> Dragging;
    static Engine::Event<glm::vec3> ScaledDragging;
    // World direction on the ground plane (turned by the main camera's yaw),
    // raw direction (x, y, 0).
    static Engine::Event<glm::vec3, glm::vec3> DragInProgress;
    static Engine::Event<Engine::Ui::PointerEventData> DragEnd;
    static Engine::Event<> PointerUp;

    Controllers::InputType InputType = Controllers::InputType::LocalJoystick;
    // Scheduler key of the drag-threshold wait.
    static constexpr const char* WaitJoystickCoroutineKey = "WaitForJoystick";

    // Times the screen's dots per inch: how far a drag must move to count.
    static constexpr float InitialInputTreshold() { return 0.005f; }

    bool Idle() const { return _idle; }
    bool Active() const { return _active; }
    // Empty when the scene has no enabled camera.
    Engine::Camera* MainCamera();

    void OnPointerDown(const Engine::Ui::PointerEventData& eventData) override;
    void OnPointerUp(const Engine::Ui::PointerEventData& eventData) override;
    void OnBeginDrag(const Engine::Ui::PointerEventData& eventData) override;
    void OnDrag(const Engine::Ui::PointerEventData& eventData) override;
    void OnEndDrag(const Engine::Ui::PointerEventData& eventData) override;

    void Toggle(bool on);
    void Reset();
    glm::vec2 CalculateInputDirection(const Engine::Ui::PointerEventData& eventData) const;

protected:
    void OnAwake() override {}
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    Engine::Routine WaitForJoystick();
    void OnJoystickWaitFinished(const Engine::Ui::PointerEventData& eventData, bool isStopped);
    void StopJoystickWait();

    Engine::Handle<Engine::Ui::Image> _raycastCatcher;
    Engine::Handle<Engine::Camera> _mainCamera;
    bool _active = true;
    glm::vec2 _dragStart{0.0f};
    glm::vec2 _halfScreen{0.0f};
    bool _joystickEnabled = false;
    bool _idle = false;
    std::optional<Engine::Ui::PointerEventData> _cachedEvent;
    std::optional<Engine::Ui::PointerEventData> _lastBeginEvent;
    BrixelLog::BrixLog _log{"InputController", BrixelLog::DebugLevels::Info};
};

}  // namespace Game::Scripts::Controllers
