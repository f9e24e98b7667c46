#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class AnimationClip;
class AnimatorController;

// Clip and state machine files by resource path, under the asset root that
// Assets uses and with its path rules; each read and checked once and cached
// (keyed by root and path). Only loads that succeed are kept.
class AnimationAssets {
public:
    // Empty with `error` set to one line naming the file and the fault.
    static std::shared_ptr<const AnimationClip> Clip(std::string_view resourcePath,
                                                     std::string& error);
    static std::shared_ptr<const AnimatorController> Controller(std::string_view resourcePath,
                                                                std::string& error);
    // Forgets what was loaded (files changed on disk load again on next use).
    static void Clear();
    // Writes the line on the error channel, escaped and bounded.
    static void Report(const std::string& error);
};

}  // namespace Engine
