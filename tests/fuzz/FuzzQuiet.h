#pragma once

#include <string_view>

#include "engine/log/Log.h"

namespace Fuzz {

// The readers log every refusal; a fuzzer calls them millions of times, so the log goes
// nowhere. Call once from a target's first input.
inline void SilenceLog() {
    static const bool silenced = [] {
        Engine::Log::PushSink([](Engine::LogChannel, std::string_view) {});
        return true;
    }();
    (void)silenced;
}

}  // namespace Fuzz
