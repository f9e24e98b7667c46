/*
 * Keeps a clip's parsed data unchanged after construction. Load uses the shared cache and reports
 * a failure itself, so callers need only test for null.
 */
#include "engine/animation/AnimationClip.h"

#include <utility>

#include "engine/animation/AnimationAssets.h"

namespace Engine {

AnimationClip::AnimationClip(std::string resourcePath, Data data)
    : _resourcePath(std::move(resourcePath)), _data(std::move(data)) {}

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view resourcePath) {
    std::string error;
    auto clip = AnimationAssets::Clip(resourcePath, error);
    if (!clip) {
        AnimationAssets::Report(error);
    }
    return clip;
}

}  // namespace Engine
