/*
 * Gets the secret key from a file if one is named, otherwise from the environment. Read reports a
 * problem through the outcome's error, and ReadAndForget also removes the variable from the
 * process.
 */
#include "app/gm_demo/SecretKeySource.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace GmDemo {

namespace {

// A key file usually ends with a line break that is not part of the key.
std::string WithoutTrailingSpace(std::string text) {
    while (!text.empty() && std::strchr(" \t\r\n", text.back()) != nullptr) {
        text.pop_back();
    }
    return text;
}

}  // namespace

SecretKeySource::Outcome SecretKeySource::Read(const std::optional<std::filesystem::path>& keyFile,
                                               const char* environmentValue) {
    Outcome outcome;
    // A named file is decisive: if it cannot be read or holds no key, the environment is not tried
    // instead.
    if (keyFile) {
        std::ifstream file(*keyFile, std::ios::binary);
        if (!file) {
            outcome.error = fmt::format("cannot read the secret key file {}: {}", keyFile->string(),
                                        std::strerror(errno));
            return outcome;
        }
        outcome.key = WithoutTrailingSpace(
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
        if (outcome.key.empty()) {
            outcome.error = fmt::format("the secret key file {} is empty", keyFile->string());
        }
        return outcome;
    }
    if (environmentValue == nullptr || *environmentValue == '\0') {
        // Set only when no source was given at all; main then exits with the usage code instead of
        // 1.
        outcome.missing = true;
        outcome.error =
            fmt::format("no secret key: set {} or pass --secret-key-file", EnvironmentVariable);
        return outcome;
    }
    outcome.key = environmentValue;
    return outcome;
}

SecretKeySource::Outcome SecretKeySource::ReadAndForget(
    const std::optional<std::filesystem::path>& keyFile) {
    Outcome outcome = Read(keyFile, std::getenv(EnvironmentVariable));
    // Removed even when the key came from a file. Read has already copied the value, so the key
    // does not depend on the environment's memory.
    unsetenv(EnvironmentVariable);
    return outcome;
}

}  // namespace GmDemo
