#pragma once

#include <string>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Platform.h"

namespace Engine {

// The platform facts of a page, read from the browser.
//
// - Reachability: none while navigator.onLine is false (the browser's offline state,
//   which its online and offline events announce), the carrier's data network when the
//   browser says its connection is cellular, else the local-area network.
// - Language: navigator.language. Device model: navigator.platform ("Unknown" when
//   empty). Operating system: the browser's user-agent text (both cut at 256 bytes).
// - Device id: a random one kept in the data folder (DeviceIdFile), since a page can
//   read no machine id; read it only once the folder has loaded, since loading replaces
//   what was written before.
// - Data folder: WebDataFolder::Path, which the host mounts before the game starts;
//   PersistDataFolder copies it to IndexedDB.
// - URLs open in a new tab (http and https only); there is no advertising identifier.
// - Screen: the page's size in device pixels (CSS size times devicePixelRatio) and
//   96 dpi times that ratio; MeasureScreen reads it again after a resize.
// - Clocks: the C++ library's, which read performance.now() and Date.now().
class WebPlatform final : public Platform {
public:
    explicit WebPlatform(AppInfo app = {});

    RuntimePlatform Kind() const override { return RuntimePlatform::WebGLPlayer; }
    std::string ApplicationVersion() const override { return _app.version; }
    std::string PackageId() const override { return _app.packageId; }
    SystemLanguage Language() const override;
    NetworkReachability InternetReachability() const override;
    std::string DeviceModel() const override;
    std::string OperatingSystem() const override;
    std::string DeviceUniqueId() const override;
    bool OpenUrl(std::string_view url) override;
    void RequestAdvertisingIdentifier(AdvertisingIdCallback callback) override;
    std::filesystem::path DataFolder() const override;
    void PersistDataFolder() override;

    void MeasureScreen();

private:
    AppInfo _app;
    mutable std::string _deviceId;
};

}  // namespace Engine
