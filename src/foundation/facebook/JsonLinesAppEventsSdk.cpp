#include "foundation/facebook/JsonLinesAppEventsSdk.h"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "engine/clock/UtcClock.h"
#include "engine/log/Log.h"
#include "engine/settings/DataDirectory.h"

namespace BrixelFacebook {

namespace {

std::string IsoTime(const Engine::DateTime& time) {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", time.Year(), time.Month(),
                       time.Day(), time.Hour(), time.Minute(), time.Second(), time.Millisecond());
}

Engine::Json Record(std::string_view type) {
    Engine::Json record = Engine::Json::object();
    record["time"] = IsoTime(Engine::UtcClock::Now());
    record["type"] = type;
    return record;
}

// The float's shortest decimal form, so that 0.1f is written as 0.1 and not as the
// double nearest to the float.
double Decimal(float value) {
    return std::strtod(fmt::format("{}", value).c_str(), nullptr);
}

}  // namespace

std::filesystem::path JsonLinesAppEventsSdk::FilePath() {
    return Engine::DataDirectory::Path() / FileName;
}

void JsonLinesAppEventsSdk::Init(InitCompleteCallback onInitComplete,
                                 VisibilityCallback /*onVisibilityChanged*/) {
    // No screens of its own, so the game is never hidden.
    _isInitialized = true;
    if (onInitComplete) {
        onInitComplete();
    }
}

void JsonLinesAppEventsSdk::ActivateApp() {
    Engine::Json record = Record("activateApp");
    record["advertiserTrackingEnabled"] = _advertiserTrackingEnabled;
    Append(std::move(record));
}

void JsonLinesAppEventsSdk::LogAppEvent(std::string_view eventName, std::optional<float> valueToSum,
                                        const Engine::Json& parameters) {
    Engine::Json record = Record("appEvent");
    record["eventName"] = eventName;
    record["valueToSum"] = valueToSum ? Engine::Json(Decimal(*valueToSum)) : Engine::Json();
    record["parameters"] = parameters;
    Append(std::move(record));
}

void JsonLinesAppEventsSdk::Append(Engine::Json record) const {
    // Text from outside (backend A/B names) may be invalid UTF-8: keep the event anyway.
    std::string line = record.dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
    Engine::Log::Info("App event " + line);

    std::filesystem::path path = FilePath();
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::app);
    file << line << '\n';
    file.flush();
    if (!file) {
        Engine::Log::Error(fmt::format("Could not append the app event to {}", path.string()));
    }
}

}  // namespace BrixelFacebook
