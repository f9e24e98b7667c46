/*
 * Stands in for the real platform with plain fields: setters configure what the overridden getters
 * report, and counters and lists record what the tested code asked for. Advertising requests pass
 * through a small queue when waiting is switched on, which lets a test choose the moment the
 * callback runs. Clocks, screen settings and the quit handler are not overridden, so they behave
 * as in the base class, real time included.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace Engine {

// A platform whose every fact a test sets. Opened URLs are recorded, not opened.
// Advertising-identifier requests are answered at once with the configured answer,
// or held until DeliverAdvertisingAnswers when answers are set to wait.
class FakePlatform : public Platform {
public:
    RuntimePlatform Kind() const override { return _kind; }
    std::string ApplicationVersion() const override { return _version; }
    std::string PackageId() const override { return _packageId; }
    SystemLanguage Language() const override { return _language; }
    NetworkReachability InternetReachability() const override { return _reachability; }
    std::string DeviceModel() const override { return _deviceModel; }
    std::string OperatingSystem() const override { return _operatingSystem; }
    std::string DeviceUniqueId() const override { return _deviceUniqueId; }
    bool OpenUrl(std::string_view url) override;
    void RequestAdvertisingIdentifier(AdvertisingIdCallback callback) override;
    std::filesystem::path DataFolder() const override { return _dataFolder; }
    // Counts the call and writes nothing, so a test can check that saving asked for persistence.
    void PersistDataFolder() override { ++_persistRequests; }

    void SetKind(RuntimePlatform kind) { _kind = kind; }
    void SetApplicationVersion(std::string version) { _version = std::move(version); }
    void SetPackageId(std::string packageId) { _packageId = std::move(packageId); }
    void SetLanguage(SystemLanguage language) { _language = language; }
    void SetInternetReachability(NetworkReachability reachability) { _reachability = reachability; }
    void SetDeviceModel(std::string model) { _deviceModel = std::move(model); }
    void SetOperatingSystem(std::string os) { _operatingSystem = std::move(os); }
    void SetDeviceUniqueId(std::string id) { _deviceUniqueId = std::move(id); }
    void SetDataFolder(std::filesystem::path folder) { _dataFolder = std::move(folder); }
    void SetOpenUrlSucceeds(bool succeeds) { _openUrlSucceeds = succeeds; }
    void SetAdvertisingAnswer(std::string id, bool trackingEnabled, std::string error);
    // Changes the flag alone; requests already held stay held until DeliverAdvertisingAnswers is
    // called.
    void SetAdvertisingAnswersWait(bool wait) { _advertisingAnswersWait = wait; }

    // A reference to the live list, not a snapshot: it must not outlive this platform, so copy it
    // before installing another one.
    const std::vector<std::string>& OpenedUrls() const { return _openedUrls; }
    int PersistRequests() const { return _persistRequests; }
    size_t PendingAdvertisingRequests() const { return _pendingAdvertisingRequests.size(); }
    // Answers every held request with the configured answer.
    void DeliverAdvertisingAnswers();

private:
    // Shared by immediate and held requests, so both report the configured id, tracking choice and
    // error in the same way.
    void Answer(const AdvertisingIdCallback& callback) const;

    // The defaults describe an English Linux machine on a local network, so a test needs to set
    // just the facts it cares about.
    RuntimePlatform _kind = RuntimePlatform::Linux;
    std::string _version = "1.0";
    std::string _packageId = "com.brixel.fight";
    SystemLanguage _language = SystemLanguage::English;
    NetworkReachability _reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string _deviceModel = "Fake Device";
    std::string _operatingSystem = "Fake OS 1.0";
    std::string _deviceUniqueId = "fake-device-id";
    // Tests set a folder of their own; this one keeps a forgetful test out of the user's.
    std::filesystem::path _dataFolder =
        std::filesystem::temp_directory_path() / "brixel-fight-fake-platform";
    bool _openUrlSucceeds = true;
    int _persistRequests = 0;
    // Together with the two fields below this forms the default answer: no id, tracking off and an
    // error text, as on a machine without advertising support.
    std::string _advertisingId;
    bool _advertisingTrackingEnabled = false;
    std::string _advertisingError = "not supported on this platform";
    bool _advertisingAnswersWait = false;
    std::vector<std::string> _openedUrls;
    // Callbacks held while answers wait; whatever they capture must stay alive until they are
    // delivered.
    std::vector<AdvertisingIdCallback> _pendingAdvertisingRequests;
};

}  // namespace Engine
