#pragma once

#include <glm/vec2.hpp>

#include "engine/assets/FieldListFwd.h"
#include "engine/core/Component.h"

namespace Engine::Ui {

// Puts its screen element somewhere else while the screen is wider than tall:
// the anchors and anchored position of the file hold upright, these sideways.
// A row of buttons under the fighters on a phone moves to a corner on a wide
// window, where it covers nothing.
class SidewaysPlacement : public Component {
public:
    static FieldList<SidewaysPlacement> Fields();

    bool Sideways() const { return _sideways; }

protected:
    void OnWake() override;
    void OnEnable() override;
    // Before the frame is drawn, so the picture and the next frame's taps agree.
    void OnLateUpdate() override;

private:
    void Place();

    glm::vec2 _sidewaysAnchor{0.5f};
    glm::vec2 _sidewaysAnchoredPosition{0.0f};

    glm::vec2 _uprightAnchorMin{0.5f};
    glm::vec2 _uprightAnchorMax{0.5f};
    glm::vec2 _uprightAnchoredPosition{0.0f};
    bool _sideways = false;
};

}  // namespace Engine::Ui
