#pragma once

#include "engine/core/Component.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Views::Elements {

// Lines up the shown children of its screen element in a row, centred,
// `_spacing` canvas units from centre to centre, once per frame after the
// updates (so that children shown or hidden in a frame are placed in it).
class RowLayout : public Engine::Component {
public:
    static Engine::FieldList<RowLayout> Fields();

    void Arrange();

protected:
    void OnLateUpdate() override { Arrange(); }

private:
    float _spacing = 320.0f;
};

}  // namespace Game::Scripts::Views::Elements
