#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace BrixelApp {

// Where the game's secret key comes from: a key file when one is named, else the
// environment. Never the command line, where every user of the machine can read it.
class SecretKeySource {
public:
    static constexpr const char* EnvironmentVariable = "BRIXGM_SECRET_KEY";

    struct Outcome {
        std::string key;
        // Empty when a key was found; never contains the key.
        std::string error;
        // The command line did not say where the key is.
        bool missing = false;
    };

    // `environmentValue` is the variable's value, or null when it is not set.
    static Outcome Read(const std::optional<std::filesystem::path>& keyFile,
                        const char* environmentValue);
    // Reads this process's environment, then blanks the variable's value where it
    // lies and removes the variable: neither /proc/<pid>/environ nor programs started
    // later (a browser for the store page) see it. Done with or without a key file.
    static Outcome ReadAndForget(const std::optional<std::filesystem::path>& keyFile);
};

}  // namespace BrixelApp
