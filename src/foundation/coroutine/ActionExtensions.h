#pragma once

#include <functional>
#include <optional>
#include <string>

namespace BrixelCoroutine {

class ActionExtensions {
public:
    // Runs `action` after `time` real seconds.
    static void DoAfterGivenTime(std::function<void()> action, float time,
                                 std::optional<std::string> key = std::nullopt);
};

}  // namespace BrixelCoroutine
