#pragma once

#include "backend/models/BrixGmGameSettings.h"
#include "backend/models/InitializationStatus.h"
#include "backend/remote_settings/BrixRemoteSettingsProvider.h"

namespace BrixelGM::RemoteSettings {

// The remote settings from the handshake's "settings" member, kept on the device
// under the same key for launches that cannot reach the backend.
class BrixGmRemoteSettings final : public BrixRemoteSettingsProvider {
public:
    static constexpr const char* _remoteSettingsKey = "settings";
    static Engine::Json _settings;

    BrixGmRemoteSettings();
    ~BrixGmRemoteSettings() override;

    void JexGmOnInitialized(const Engine::Json& parameters,
                            Models::BrixGmGameSettings& gameSettings);
    void JexGmOnStatusChanged(Models::InitializationStatus status);
    void InitializeInOfflineMode();
    // Takes settings text as the current settings (an empty object unless it is one);
    // false when the text is not JSON or passes the outside limits.
    static bool ApplySettingsText(const std::string& json);

    bool HasKey(const std::string& key) override;
    int GetInt(const std::string& key, int defaultValue) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    bool GetBool(const std::string& key, bool defaultValue) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    Engine::Json GetObject(const std::string& key, const Engine::Json& defaultValue) override;

protected:
    std::optional<Engine::Json> GetArrayEntry(const std::string& key) override;

private:
    // The entry's text, or nothing (after logging) when no settings are available
    // or the key has no entry.
    std::optional<std::string> EntryText(const std::string& key);
    void Unsubscribe();
};

}  // namespace BrixelGM::RemoteSettings
