/*
 * Keeps a process-wide list of enabled canvases, sorts it per scene on request, and computes the
 * scale from canvas units to pixels. OnEnable and OnDisable maintain the list, whose own order
 * carries no meaning because FrontToBack sorts a copy. Changes that can affect layout are reported
 * through LayoutChanges.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"

namespace Engine::Ui {

namespace {

std::vector<Canvas*>& Live() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

uint64_t& CreationCount() {
    static uint64_t count = 0;
    return count;
}

// The list and the counter are reset together, so numbering starts again at 1 with an empty list.
const bool kCanvasReset = StaticState::RegisterReset([] {
    Live().clear();
    CreationCount() = 0;
});

}  // namespace

Canvas::Canvas() : _creation(++CreationCount()) {}

// Returns a new vector, so a caller may enable or disable canvases while walking it. Ties go by
// creation number, so switching a canvas off and on does not bring it forward.
std::vector<Canvas*> Canvas::FrontToBack(const Scene& scene) {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : Live()) {
        if (&canvas->GetGameObject().GetScene() == &scene) {
            canvases.push_back(canvas);
        }
    }
    std::sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->_sortingOrder != b->_sortingOrder ? a->_sortingOrder > b->_sortingOrder
                                                    : a->_creation > b->_creation;
    });
    return canvases;
}

void Canvas::OnEnable() {
    Live().push_back(this);
    LayoutChanges::Note();
}

void Canvas::OnDisable() {
    std::erase(Live(), this);
    LayoutChanges::Note();
}

void Canvas::SetMatchWidthOrHeight(float match) {
    // Clamping alone would let NaN through, so non-finite input becomes 0, which matches the
    // width.
    _matchWidthOrHeight = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
    LayoutChanges::Note();
}

float Canvas::ScaleFactor(glm::vec2 screenSize) const {
    const glm::vec2& reference = _referenceResolution;
    // Written as a negated "all above 0" so that NaN also takes this exit.
    if (!(reference.x > 0.0f && reference.y > 0.0f && screenSize.x > 0.0f && screenSize.y > 0.0f)) {
        return 1.0f;
    }
    // For a reference of 100 x 100 and a screen of 200 x 800 the logs are 1 and 3. Match 0.5 gives
    // 2, so the scale is 4; expand takes 1, so the scale is 2.
    float widthLog = std::log2(screenSize.x / reference.x);
    float heightLog = std::log2(screenSize.y / reference.y);
    float scale = _expand ? std::exp2(std::min(widthLog, heightLog))
                          : std::exp2(widthLog + (heightLog - widthLog) * _matchWidthOrHeight);
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

FieldList<Canvas> Canvas::Fields() {
    return FieldList<Canvas>()
        .Add("_sortingOrder", &Canvas::_sortingOrder)
        .Add("_referenceResolution", &Canvas::_referenceResolution)
        .Add("_matchWidthOrHeight", &Canvas::_matchWidthOrHeight)
        .Add("_expand", &Canvas::_expand);
}

namespace {
const bool kCanvasRegistered = ComponentRegistry::Register<Canvas>("Canvas");
}  // namespace

}  // namespace Engine::Ui
