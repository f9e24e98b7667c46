#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace GmDemo {

// What one run of gm-demo does, as the command line asks for it. The secret key is
// not here: it never travels on the command line.
struct DemoOptions {
    // Empty keeps the client's development default.
    std::optional<std::string> trackerUrl;
    int gameId = 0;
    // Empty keeps the engine's default data directory.
    std::optional<std::filesystem::path> dataDir;
    std::string appVersion = "1.0";
    // Seconds of the demo's clock to run; empty runs until SIGINT or SIGTERM.
    std::optional<double> seconds;
    int levels = 0;
    int winEvery = 1;
    std::optional<double> pauseAt;
    std::optional<double> resumeAt;
    // How many times as fast as the wall clock the demo's clock runs.
    double timeScale = 1.0;
    bool debugLog = false;
    std::optional<std::filesystem::path> secretKeyFile;
};

}  // namespace GmDemo
