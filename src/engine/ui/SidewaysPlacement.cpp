#include "engine/ui/SidewaysPlacement.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Platform.h"

namespace Engine::Ui {

FieldList<SidewaysPlacement> SidewaysPlacement::Fields() {
    return FieldList<SidewaysPlacement>()
        .Add("_sidewaysAnchor", &SidewaysPlacement::_sidewaysAnchor)
        .Add("_sidewaysAnchoredPosition", &SidewaysPlacement::_sidewaysAnchoredPosition);
}

void SidewaysPlacement::OnWake() {
    if (const RectTransform* rect = GetGameObject().GetRectTransform()) {
        _uprightAnchorMin = rect->AnchorMin();
        _uprightAnchorMax = rect->AnchorMax();
        _uprightAnchoredPosition = rect->AnchoredPosition();
    }
}

void SidewaysPlacement::OnEnable() {
    Place();
}

void SidewaysPlacement::OnLateUpdate() {
    Place();
}

void SidewaysPlacement::Place() {
    RectTransform* rect = GetGameObject().GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    const Platform& platform = Platform::Current();
    _sideways = platform.ScreenWidth() > platform.ScreenHeight();
    rect->SetAnchorMin(_sideways ? _sidewaysAnchor : _uprightAnchorMin);
    rect->SetAnchorMax(_sideways ? _sidewaysAnchor : _uprightAnchorMax);
    rect->SetAnchoredPosition(_sideways ? _sidewaysAnchoredPosition : _uprightAnchoredPosition);
}

namespace {
const bool kSidewaysPlacementRegistered =
    ComponentRegistry::Register<SidewaysPlacement>("SidewaysPlacement");
}  // namespace

}  // namespace Engine::Ui
