#pragma once

#include <memory>
#include <string>

#include "engine/json/Json.h"

namespace Engine {

class AnimatorController;

// Builds a state machine from a parsed file and checks all of it: the
// skeleton, parameters, states and the clips they name (each clip's bones must
// be in the skeleton), behaviours and their fields, transitions and conditions.
class ControllerParser {
public:
    // Empty with `error` set (file, where in it and what) when anything is wrong.
    static std::shared_ptr<const AnimatorController> Parse(const std::string& resourcePath,
                                                           const Json& document,
                                                           std::string& error);
};

}  // namespace Engine
