#include "engine/platform/Platform.h"

#include <fmt/format.h>

#include "engine/core/StaticState.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {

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

void Platform::SetCurrent(std::unique_ptr<Platform> platform) {
    Installed() = std::move(platform);
}

void Platform::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        Log::Error(fmt::format("Platform: refused resolution {}x{}", width, height));
        return;
    }
    _screen = {width, height, fullScreen};
}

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
