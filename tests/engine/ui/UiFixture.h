#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiInput.h"
#include "support/EngineFixture.h"

namespace UiTest {

// Where an element sits in its parent.
struct Placement {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
};

// A rectangle of `size` with its bottom-left corner at `corner` of a parent
// (pixels when the parent is an unscaled canvas).
inline Placement At(glm::vec2 corner, glm::vec2 size) {
    return Placement{glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f), corner, size};
}

// A running engine on a 1000 x 2000 pixel, 400 dpi screen, with helpers that
// build canvases and elements.
class UiFixture : public TestSupport::EngineFixture {
protected:
    UiFixture() { platform->SetScreen({1000, 2000, true}, 400.0f); }

    Engine::Ui::UiInput& input() { return runtime->Ui(); }

    Engine::GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        Engine::GameObject& object = scene().CreateUiObject(name);
        object.AddComponent<Engine::Ui::Canvas>().SetSortingOrder(sortingOrder);
        return object;
    }

    Engine::GameObject& MakeElement(const std::string& name, Engine::GameObject& parent,
                                    const Placement& placement) {
        Engine::GameObject& object = scene().CreateUiObject(name, &parent.GetTransform());
        Engine::RectTransform& rect = *object.GetRectTransform();
        rect.SetAnchorMin(placement.anchorMin);
        rect.SetAnchorMax(placement.anchorMax);
        rect.SetPivot(placement.pivot);
        rect.SetAnchoredPosition(placement.position);
        rect.SetSizeDelta(placement.size);
        return object;
    }

    Engine::Ui::Image& MakeImage(const std::string& name, Engine::GameObject& parent,
                                 const Placement& placement) {
        return MakeElement(name, parent, placement).AddComponent<Engine::Ui::Image>();
    }

    void Tap(glm::vec2 at, int pointerId = 0) {
        input().PointerDown(pointerId, at);
        input().PointerUp(pointerId, at);
    }
};

}  // namespace UiTest
