#pragma once

#include <cstddef>
#include <string_view>

namespace Engine {

// What a state callback learns about the state it concerns.
struct AnimatorStateInfo {
    // Lives as long as the animator's controller.
    std::string_view name;
    size_t index = 0;
    // Seconds played over the clip's length; past 1 on later loops or after a
    // one-shot clip has ended.
    float normalizedTime = 0.0f;
    // The clip's length in seconds.
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;
};

}  // namespace Engine
