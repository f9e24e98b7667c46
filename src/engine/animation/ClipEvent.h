#pragma once

#include <string>

namespace Engine {

// The argument a clip file gives an event: nothing, a number or a text (an enum
// member's name, a name to look up). The receiving method decides what fits.
struct ClipEventArgument {
    enum class Kind { None, Number, Text };

    Kind kind = Kind::None;
    double number = 0.0;
    std::string text;

    // For error lines: "no argument", "the number 3", "\"RightPunch\"".
    std::string Describe() const;
};

// A named method to call on the animated object's components when the clip's
// time passes `time` (seconds from the clip's start).
struct ClipEvent {
    float time = 0.0f;
    std::string method;
    ClipEventArgument argument;
};

}  // namespace Engine
