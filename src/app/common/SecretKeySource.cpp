#include "app/common/SecretKeySource.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include <fmt/format.h>

namespace BrixelApp {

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
    // unsetenv only takes the entry out of the list; its bytes stay where the kernel
    // put them at exec, and /proc/<pid>/environ shows them to the user's other
    // programs. So every entry of the variable is blanked in place first.
    const std::string prefix = std::string(EnvironmentVariable) + "=";
    std::optional<std::string> value;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, prefix.c_str(), prefix.size()) == 0) {
            char* text = *entry + prefix.size();
            if (!value) {
                value = text;  // the one getenv would return
            }
            explicit_bzero(text, std::strlen(text));
        }
    }
    unsetenv(EnvironmentVariable);
    Outcome outcome = Read(keyFile, value ? value->c_str() : nullptr);
    if (value) {
        explicit_bzero(value->data(), value->size());
    }
    return outcome;
}

}  // namespace BrixelApp
