/*
 * Works out the data folder anew at each Path call, trying the sources in order and stopping at
 * the first that gives an answer. Nothing but the override is kept between calls, so a Set or a
 * changed environment variable shows at the next call. The static-state reset drops the override.
 */
#include "engine/settings/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/core/StaticState.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {

std::optional<std::filesystem::path>& Override() {
    static std::optional<std::filesystem::path> path;
    return path;
}

const bool kResetRegistered = StaticState::RegisterReset([] { Override().reset(); });

std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::filesystem::path path(value);
    // Relative XDG paths are invalid and must be ignored.
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::filesystem::path> HomeDirectory() {
    if (auto home = AbsoluteFromEnvironment("HOME")) {
        return home;
    }
    // getpwuid_r puts the entry's strings in this buffer, so pw_dir is copied into a path before
    // the buffer goes away.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    // A return of 0 with a null result means the user has no entry.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr && result->pw_dir != nullptr) {
        return std::filesystem::path(result->pw_dir);
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path DataDirectory::Path() {
    // The override is returned as it is, with no app folder added.
    if (Override()) {
        return *Override();
    }
    if (auto dataHome = AbsoluteFromEnvironment("XDG_DATA_HOME")) {
        return *dataHome / AppFolderName;
    }
    if (auto home = HomeDirectory()) {
        return *home / ".local" / "share" / AppFolderName;
    }
    Log::Warning("DataDirectory: no home directory; using the working directory");
    return std::filesystem::current_path() / AppFolderName;
}

void DataDirectory::Set(std::filesystem::path path) {
    Override() = std::move(path);
}

}  // namespace Engine
