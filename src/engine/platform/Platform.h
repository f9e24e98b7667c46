#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/NetworkReachability.h"
#include "engine/platform/Resolution.h"
#include "engine/platform/RuntimePlatform.h"
#include "engine/platform/SystemLanguage.h"

namespace Engine {

// The facts and services of the machine the game runs on. One instance serves the
// process (Current); tests install a FakePlatform. The display settings (screen size,
// dots per inch, frame rate, vertical sync) are kept here for the frame loop and the
// window backend to apply and report.
class Platform {
public:
    // The advertising-identifier answer: the id (empty when there is none), whether
    // the user allows tracking, and an error text (empty when there is none).
    using AdvertisingIdCallback =
        std::function<void(std::string_view id, bool trackingEnabled, std::string_view error)>;

    // What the frame loop uses when no target frame rate was set.
    static constexpr int DefaultTargetFrameRate = -1;

    virtual ~Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // The process's platform: the default one of the platform backend the program links
    // (a LinuxPlatform with default application facts) until one is installed.
    // SetCurrent(nullptr) and the static-state reset go back to that.
    static Platform& Current();
    static void SetCurrent(std::unique_ptr<Platform> platform);
    // Defined by the platform backend the program links.
    static std::unique_ptr<Platform> CreateDefault();

    virtual RuntimePlatform Kind() const = 0;
    virtual std::string ApplicationVersion() const = 0;
    virtual std::string PackageId() const = 0;
    virtual SystemLanguage Language() const = 0;
    virtual NetworkReachability InternetReachability() const = 0;
    virtual std::string DeviceModel() const = 0;
    virtual std::string OperatingSystem() const = 0;
    // A stable id of this device for this application; empty when the platform has none.
    virtual std::string DeviceUniqueId() const = 0;
    // Opens an http or https URL in the user's browser; false (with an error line)
    // for any other URL or when nothing could be started.
    virtual bool OpenUrl(std::string_view url) = 0;
    // What OpenUrl accepts: an http or https URL with something after the scheme and no
    // white space or control characters.
    static bool IsOpenableUrl(std::string_view url);
    virtual void RequestAdvertisingIdentifier(AdvertisingIdCallback callback) = 0;
    // Where the application keeps its files unless the program sets another
    // (DataDirectory::Set). Not created here.
    virtual std::filesystem::path DataFolder() const = 0;
    // Asks that what was just written below the data folder outlive the process: the
    // settings store calls it after every committed write. Nothing to do where files
    // are on disk once written; a browser copies its in-memory folder to its own storage.
    virtual void PersistDataFolder() {}

    // The two clocks: a steady one for the frame loop and the UTC wall clock. The C++
    // library's, unless a platform gives its own.
    virtual std::chrono::steady_clock::time_point SteadyNow() const {
        return std::chrono::steady_clock::now();
    }
    virtual std::chrono::system_clock::time_point UtcNow() const {
        return std::chrono::system_clock::now();
    }

    int ScreenWidth() const { return _screen.width; }
    int ScreenHeight() const { return _screen.height; }
    float ScreenDpi() const { return _screenDpi; }
    Resolution CurrentResolution() const { return _screen; }
    void SetResolution(int width, int height, bool fullScreen);
    // The display as the window backend finds it.
    void SetScreen(Resolution screen, float dpi);
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }
    int VSyncCount() const { return _vSyncCount; }
    void SetVSyncCount(int count) { _vSyncCount = count; }

    // The frame loop installs the handler that ends the run; Quit calls it.
    void SetQuitHandler(std::function<void()> handler) { _quitHandler = std::move(handler); }
    void Quit();

protected:
    Platform() = default;

private:
    Resolution _screen{540, 960, false};
    float _screenDpi = 96.0f;
    int _targetFrameRate = DefaultTargetFrameRate;
    int _vSyncCount = 1;
    std::function<void()> _quitHandler;
};

}  // namespace Engine
