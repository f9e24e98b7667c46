// The remote settings as the backend sends them (or as they were stored): the text taken
// as the current settings, then every one of its entries read as each kind of remote
// variable, as game code would read it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/remote_settings/BrixGmRemoteSettings.h"
#include "fuzz/FuzzQuiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::SilenceLog();
    using BrixelGM::RemoteSettings::BrixGmRemoteSettings;
    static BrixGmRemoteSettings provider;
    const std::string text(reinterpret_cast<const char*>(data), size);
    BrixGmRemoteSettings::ApplySettingsText(text);
    std::vector<std::string> keys{"missing"};
    for (const auto& entry : BrixGmRemoteSettings::_settings.items()) {
        keys.push_back(entry.key());
    }
    for (const std::string& key : keys) {
        (void)provider.HasKey(key);
        (void)provider.GetInt(key, 3);
        (void)provider.GetFloat(key, 0.5f);
        (void)provider.GetBool(key, true);
        (void)provider.GetString(key, "default");
        (void)provider.GetObject(key, Engine::Json::object());
        (void)provider.GetArray<int>(key, {1});
        (void)provider.GetArray<float>(key, {1.0f});
        (void)provider.GetArray<std::string>(key, {"a"});
        (void)provider.GetArray<bool>(key, {false});
    }
    return 0;
}
