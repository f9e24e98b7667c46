/*
 * Centres the active children in a horizontal row around the parent's anchor point, at a fixed
 * spacing between their positions.
 */
#include "screens/elements/RowLayout.h"

#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace Game::Scripts::Views::Elements {

void RowLayout::Arrange() {
    std::vector<Engine::RectTransform*> shown;
    for (Engine::Transform* child : GetTransform().Children()) {
        Engine::GameObject& object = child->GetGameObject();
        // Hidden children and those about to be destroyed take no slot, so the row closes up.
        if (object.ActiveSelf() && !object.IsDestroyPending()) {
            if (Engine::RectTransform* rect = object.GetRectTransform()) {
                shown.push_back(rect);
            }
        }
    }
    // Three children at spacing 100 get -100, 0 and 100; two get -50 and 50. The size test keeps
    // an empty row from wrapping the unsigned count.
    const float first =
        -0.5f * _spacing * static_cast<float>(shown.size() > 0 ? shown.size() - 1 : 0);
    for (size_t i = 0; i < shown.size(); ++i) {
        shown[i]->SetAnchoredPosition({first + _spacing * static_cast<float>(i), 0.0f});
    }
}

Engine::FieldList<RowLayout> RowLayout::Fields() {
    return Engine::FieldList<RowLayout>().Add("_spacing", &RowLayout::_spacing);
}

namespace {
const bool kRowLayoutRegistered = Engine::ComponentRegistry::Register<RowLayout>("RowLayout");
}  // namespace

}  // namespace Game::Scripts::Views::Elements
