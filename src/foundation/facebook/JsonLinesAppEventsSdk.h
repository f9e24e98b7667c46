#pragma once

#include <filesystem>

#include "foundation/facebook/IAppEventsSdk.h"

namespace BrixelFacebook {

// The app-events SDK of platforms without a vendor SDK: each activation and each app
// event becomes one JSON line in "app-events.jsonl" in the data directory and one
// line in the engine log. Initialisation always succeeds at once.
class JsonLinesAppEventsSdk : public IAppEventsSdk {
public:
    static constexpr const char* FileName = "app-events.jsonl";

    static std::filesystem::path FilePath();

    bool IsInitialized() const override { return _isInitialized; }
    void Init(InitCompleteCallback onInitComplete, VisibilityCallback onVisibilityChanged) override;
    void SetAdvertiserTrackingEnabled(bool enabled) override {
        _advertiserTrackingEnabled = enabled;
    }
    void ActivateApp() override;
    void LogAppEvent(std::string_view eventName, std::optional<float> valueToSum,
                     const Engine::Json& parameters) override;

private:
    void Append(Engine::Json record) const;

    bool _isInitialized = false;
    bool _advertiserTrackingEnabled = false;
};

}  // namespace BrixelFacebook
