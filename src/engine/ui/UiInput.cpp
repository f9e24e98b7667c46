/*
 * Turns raw pointer events into handler calls. PointerDown looks up the handlers of a gesture once
 * and stores them in a Press; PointerMove updates that press and may start a drag; PointerUp and
 * PointerCancel take it out of the list and pass it to Finish. Handlers may call back into this
 * object and change the list, so a press is copied, removed or found again around such calls.
 */
#include "engine/ui/UiInput.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/Raycaster.h"

namespace Engine::Ui {

namespace {

// Infinities and NaN give no point at all, while finite values are clamped: 5e6 becomes 1e6.
std::optional<glm::vec2> Sanitize(glm::vec2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        return std::nullopt;
    }
    return glm::clamp(position, glm::vec2(-UiInput::CoordinateLimit),
                      glm::vec2(UiInput::CoordinateLimit));
}

const GameObject* HitElement(const Scene& scene, glm::vec2 position) {
    const Graphic* hit = Raycaster::Raycast(scene, position);
    return hit ? &hit->GetGameObject() : nullptr;
}

}  // namespace

UiInput::UiInput(Scene& scene) : _scene(scene) {}

float UiInput::DragThreshold() {
    float dpi = Platform::Current().ScreenDpi();
    if (!std::isfinite(dpi) || dpi <= 0.0f) {
        dpi = FallbackDpi;
    }
    return dpi * DragThresholdInches;
}

void UiInput::PointerDown(int pointerId, glm::vec2 position) {
    std::optional<glm::vec2> point = Sanitize(position);
    if (!point) {
        return;
    }
    // Cancelling runs handlers that may change the list, so the limits below are checked
    // afterwards. A down with an unusable position has already returned and leaves the first press
    // alone.
    if (Find(pointerId) != nullptr) {
        PointerCancel(pointerId);
    }
    if ((!_multiTouchEnabled && !_presses.empty()) || _presses.size() >= MaxPointers) {
        return;
    }
    const GameObject* hit = HitElement(_scene, *point);
    Press press;
    // Incremented before use, so serials start at 1; Find takes 0 to mean any press of the
    // pointer.
    press.serial = ++_nextSerial;
    press.data = PointerEventData{*point, *point, glm::vec2(0.0f), pointerId};
    press.up = HandlerRef<IPointerUpHandler>::Find(hit);
    press.click = HandlerRef<IPointerClickHandler>::Find(hit);
    press.beginDrag = HandlerRef<IBeginDragHandler>::Find(hit);
    press.drag = HandlerRef<IDragHandler>::Find(hit);
    press.endDrag = HandlerRef<IEndDragHandler>::Find(hit);
    // The handler gets this copy, since a reference into the list could dangle if it starts or
    // ends a press. The press is stored before the call, so the handler can already cancel it.
    PointerEventData data = press.data;
    _presses.push_back(std::move(press));
    if (IPointerDownHandler* down = HandlerRef<IPointerDownHandler>::Find(hit).Get()) {
        down->OnPointerDown(data);
    }
}

void UiInput::PointerMove(int pointerId, glm::vec2 position) {
    Press* press = Find(pointerId);
    std::optional<glm::vec2> point = Sanitize(position);
    // A move to the same point, after clamping, is dropped, so no drag step has a zero delta.
    if (press == nullptr || !point || *point == press->data.position) {
        return;
    }
    press->data.delta = *point - press->data.position;
    press->data.position = *point;
    uint64_t serial = press->serial;
    if (!press->dragging) {
        bool draggable = press->beginDrag.Get() || press->drag.Get() || press->endDrag.Get();
        // The distance is measured from the press point, not summed over the path. At a threshold
        // of 2.4 pixels, 2 pixels away still waits and 3 begins the drag.
        if (!draggable || glm::distance(*point, press->data.pressPosition) < DragThreshold()) {
            return;
        }
        press->dragging = true;
        // A button inside a draggable list loses its click here because the owners differ; one
        // component handling both click and drag keeps it.
        if (press->click.Owner() != press->drag.Owner()) {
            press->clickEligible = false;  // the drag took the gesture over
        }
        PointerEventData data = press->data;
        if (IBeginDragHandler* begin = press->beginDrag.Get()) {
            begin->OnBeginDrag(data);
            // OnBeginDrag may have grown the list or ended this press, leaving the old pointer
            // stale. The serial keeps a new press with the same id from receiving this drag.
            press = Find(pointerId, serial);
            if (press == nullptr) {
                return;
            }
        }
    }
    PointerEventData data = press->data;
    if (IDragHandler* drag = press->drag.Get()) {
        drag->OnDrag(data);
    }
}

void UiInput::PointerUp(int pointerId, glm::vec2 position) {
    if (Find(pointerId) == nullptr) {
        return;
    }
    // Taken out before any handler runs, so a nested up or cancel for this pointer finds nothing
    // to finish twice.
    Press press = Take(pointerId);
    press.data.delta = glm::vec2(0.0f);
    if (std::optional<glm::vec2> point = Sanitize(position)) {
        press.data.delta = *point - press.data.position;
        press.data.position = *point;
    }
    // Looked up before any handler runs: an up handler may hide the element.
    bool click =
        press.clickEligible && press.click.Get() != nullptr &&
        HandlerRef<IPointerClickHandler>::Find(HitElement(_scene, press.data.position)).Owner() ==
            press.click.Owner();
    Finish(press, click);
}

void UiInput::PointerCancel(int pointerId) {
    if (Find(pointerId) == nullptr) {
        return;
    }
    Press press = Take(pointerId);
    press.data.delta = glm::vec2(0.0f);
    Finish(press, false);
}

void UiInput::BackPressed() {
    _onBack.Invoke();
}

UiInput::Press* UiInput::Find(int pointerId, uint64_t serial) {
    for (Press& press : _presses) {
        if (press.data.pointerId == pointerId && (serial == 0 || press.serial == serial)) {
            return &press;
        }
    }
    return nullptr;
}

// The pointer must be down: the search result is used unchecked, so callers test with Find first.
UiInput::Press UiInput::Take(int pointerId) {
    auto it = std::find_if(_presses.begin(), _presses.end(),
                           [pointerId](const Press& p) { return p.data.pointerId == pointerId; });
    Press press = std::move(*it);
    _presses.erase(it);
    return press;
}

// The press is already out of the list, so handlers that start or end
// gestures meanwhile see a consistent state.
void UiInput::Finish(Press& press, bool click) {
    const PointerEventData& data = press.data;
    if (IPointerUpHandler* up = press.up.Get()) {
        up->OnPointerUp(data);
    }
    // Each handler is fetched just before its call, because the previous one may have disabled or
    // destroyed its component.
    if (IPointerClickHandler* clicked = click ? press.click.Get() : nullptr) {
        clicked->OnPointerClick(data);
    }
    if (IEndDragHandler* end = press.dragging ? press.endDrag.Get() : nullptr) {
        end->OnEndDrag(data);
    }
}

}  // namespace Engine::Ui
