/*
 * Keeps one state machine's data unchanged after construction and turns state and parameter names
 * into the indices its other lists use.
 */
#include "engine/animation/AnimatorController.h"

#include <utility>

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/StateMachineBehaviour.h"

namespace Engine {

AnimatorController::AnimatorController(std::string resourcePath, Data data)
    : _resourcePath(std::move(resourcePath)), _data(std::move(data)) {}

AnimatorController::~AnimatorController() = default;

// The error text is reported here, so a caller that gets an empty pointer need not report it
// again.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view resourcePath) {
    std::string error;
    auto controller = AnimationAssets::Controller(resourcePath, error);
    if (!controller) {
        AnimationAssets::Report(error);
    }
    return controller;
}

// A linear search by exact name: the first match wins, and the index returned is the one
// transitions store in `from` and `to`.
std::optional<size_t> AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < _data.states.size(); ++i) {
        if (_data.states[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<size_t> AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < _data.parameters.size(); ++i) {
        if (_data.parameters[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace Engine
