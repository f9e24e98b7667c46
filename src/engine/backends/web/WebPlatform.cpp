/*
 * Answers the engine's platform questions from the browser page: small JavaScript functions read
 * navigator and window, and the C++ methods turn the results into strings, enums and screen sizes.
 * Text crosses in two calls through Module.brixelPageFact, one slot shared by all text facts, so a
 * size call must be followed by its copy before another fact is asked for. Text facts and
 * reachability are read afresh on each call, while the device id and the measured screen are kept.
 */
#include "engine/backends/web/WebPlatform.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/backends/web/DeviceIdFile.h"
#include "engine/backends/web/WebDataFolder.h"
#include "engine/log/Log.h"

// clang-format off
// A text fact of the page by number: 0 language, 1 device model, 2 user agent.
EM_JS(int, brixel_page_fact_size, (int fact), {
    var texts = [navigator.language, navigator.platform, navigator.userAgent];
    Module.brixelPageFact = String(texts[fact] || "").slice(0, 256);
    return lengthBytesUTF8(Module.brixelPageFact);
});

EM_JS(void, brixel_page_fact_copy, (char* target, int capacity), {
    stringToUTF8(Module.brixelPageFact, target, capacity);
});

// A browser without navigator.connection counts as the local network while it is online.
EM_JS(int, brixel_page_reachability, (), {
    if (!navigator.onLine) return 0;
    var connection = navigator.connection;
    return connection && connection.type === "cellular" ? 1 : 2;
});

EM_JS(double, brixel_page_pixel_ratio, (), { return window.devicePixelRatio || 1; });
EM_JS(double, brixel_page_css_width, (), { return window.innerWidth; });
EM_JS(double, brixel_page_css_height, (), { return window.innerHeight; });

EM_JS(void, brixel_page_open, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});
// clang-format on

namespace Engine {

std::unique_ptr<Platform> Platform::CreateDefault() {
    return std::make_unique<WebPlatform>(AppInfo{});
}

namespace {

enum class PageFact { Language = 0, DeviceModel = 1, UserAgent = 2 };

std::string ReadPageFact(PageFact fact) {
    // The extra byte holds the terminator that stringToUTF8 writes, and pop_back drops it: "en-US"
    // reports 5, gets a buffer of 6 and returns 5 characters.
    std::string text(static_cast<size_t>(brixel_page_fact_size(static_cast<int>(fact))) + 1, '\0');
    brixel_page_fact_copy(text.data(), static_cast<int>(text.size()));
    text.pop_back();
    return text;
}

}  // namespace

WebPlatform::WebPlatform(AppInfo app) : _app(std::move(app)) {
    MeasureScreen();
}

SystemLanguage WebPlatform::Language() const {
    return SystemLanguageFromLocale(ReadPageFact(PageFact::Language));
}

NetworkReachability WebPlatform::InternetReachability() const {
    // The cast needs the page's 0, 1 and 2 to match the enum's numbering.
    return static_cast<NetworkReachability>(brixel_page_reachability());
}

std::string WebPlatform::DeviceModel() const {
    std::string model = ReadPageFact(PageFact::DeviceModel);
    return model.empty() ? "Unknown" : model;
}

std::string WebPlatform::OperatingSystem() const {
    return ReadPageFact(PageFact::UserAgent);
}

std::string WebPlatform::DeviceUniqueId() const {
    if (_deviceId.empty()) {
        DeviceIdFile::Loaded loaded = DeviceIdFile::LoadOrCreate(DataFolder() / "device-id");
        if (loaded.created) {
            // A new id is persisted at once; left only in the mounted folder, it would be lost
            // with the page and the next visit would create another.
            WebDataFolder::Persist();
        }
        _deviceId = std::move(loaded.id);
    }
    return _deviceId;
}

bool WebPlatform::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Error(
            fmt::format("Platform: refused to open '{}': only http and https URLs open", url));
        return false;
    }
    // The JavaScript side reads up to a terminating zero, which a string_view need not have, hence
    // the copy.
    brixel_page_open(std::string(url).c_str());
    return true;
}

void WebPlatform::RequestAdvertisingIdentifier(AdvertisingIdCallback callback) {
    if (callback) {
        callback("", false, "not supported on this platform");
    }
}

std::filesystem::path WebPlatform::DataFolder() const {
    return std::filesystem::path(WebDataFolder::Path);
}

void WebPlatform::PersistDataFolder() {
    WebDataFolder::Persist();
}

void WebPlatform::MeasureScreen() {
    const double reported = brixel_page_pixel_ratio();
    // A zoomed-out or broken page can report anything; a phone's ratio is 1 to 4.
    const double ratio = std::isfinite(reported) ? std::clamp(reported, 0.5, 4.0) : 1.0;
    // With a ratio of 3, a page 390 CSS pixels wide measures 1170 device pixels at 288 dpi.
    const int width = static_cast<int>(std::lround(brixel_page_css_width() * ratio));
    const int height = static_cast<int>(std::lround(brixel_page_css_height() * ratio));
    // A page without an area leaves the last measured screen in place.
    if (width <= 0 || height <= 0) {
        return;
    }
    SetScreen({width, height, true}, static_cast<float>(96.0 * ratio));
}

}  // namespace Engine
