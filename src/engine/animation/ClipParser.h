#pragma once

#include <memory>
#include <string>

#include "engine/json/Json.h"

namespace Engine {

class AnimationClip;

// Builds a clip from a parsed file and checks all of it: tracks, keys in time
// order inside the duration, interpolation names, event methods and arguments.
class ClipParser {
public:
    // Empty with `error` set (file, where in it and what) when anything is wrong.
    static std::shared_ptr<const AnimationClip> Parse(const std::string& resourcePath,
                                                      const Json& document, std::string& error);
};

}  // namespace Engine
