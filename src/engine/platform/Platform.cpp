/*
 * Holds the process's one platform and the parts of its behaviour that do not depend on the
 * machine. The instance is created on first use and dropped by SetCurrent or the static-state
 * reset. Screen settings and the quit handler live in the instance, so they go with it when it is
 * replaced.
 */
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <fmt/format.h>

#include "engine/core/StaticState.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {

// A function-local static is built on first call, so other static initialisers may use it whatever
// order they run in.
std::unique_ptr<Platform>& Installed() {
    static std::unique_ptr<Platform> platform;
    return platform;
}

const bool kPlatformReset = StaticState::RegisterReset([] { Installed().reset(); });

}  // namespace

Platform& Platform::Current() {
    auto& platform = Installed();
    if (!platform) {
        platform = CreateDefault();
    }
    return *platform;
}

// Destroys the previous platform, so references obtained from Current before this call dangle.
void Platform::SetCurrent(std::unique_ptr<Platform> platform) {
    Installed() = std::move(platform);
}

bool Platform::IsOpenableUrl(std::string_view url) {
    std::string lower(url.substr(0, std::min<size_t>(url.size(), 8)));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const size_t schemeLength = lower.starts_with("https://")  ? 8
                                : lower.starts_with("http://") ? 7
                                                               : 0;
    return schemeLength > 0 && url.size() > schemeLength &&
           std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

void Platform::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        Log::Error(fmt::format("Platform: refused resolution {}x{}", width, height));
        return;
    }
    _screen = {width, height, fullScreen};
}

// Unlike SetResolution, stores what the window backend reports without checking it.
void Platform::SetScreen(Resolution screen, float dpi) {
    _screen = screen;
    _screenDpi = dpi;
}

void Platform::Quit() {
    if (!_quitHandler) {
        Log::Warning("Platform: quit requested but no frame loop is running");
        return;
    }
    _quitHandler();
}

}  // namespace Engine
