#pragma once

#include <filesystem>
#include <string>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Platform.h"

namespace Engine {

// The platform facts of a Linux desktop, read from the usual system files below a
// root folder ("/" normally; tests point it at a prepared tree).
//
// - Language: LC_ALL, then LC_MESSAGES, then LANG.
// - Device model: DMI vendor and product name; "Unknown" when neither is there.
// - Operating system: PRETTY_NAME of etc/os-release and the kernel release.
// - Device id: hex SHA-256 of an application salt and etc/machine-id (or
//   var/lib/dbus/machine-id), so the raw machine id never leaves the machine; empty
//   when neither file holds an id, and the caller decides what to use instead.
// - URLs open through the URL opener (xdg-open) started directly, without a shell.
// - Data folder: $XDG_DATA_HOME/<app folder>, else ~/.local/share/<app folder>
//   (relative XDG paths are ignored), else the working directory's, with a warning.
// - There is no advertising identifier: the callback runs at once, synchronously,
//   with an empty id, tracking off and "not supported on this platform".
class LinuxPlatform : public Platform {
public:
    struct Options {
        std::filesystem::path root = "/";
        std::string urlOpener = "xdg-open";
    };

    explicit LinuxPlatform(AppInfo app);
    LinuxPlatform(AppInfo app, Options options);

    RuntimePlatform Kind() const override { return RuntimePlatform::Linux; }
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

private:
    std::filesystem::path Below(const char* path) const { return _options.root / path; }

    AppInfo _app;
    Options _options;
};

}  // namespace Engine
