/*
 * Answers where the application's files live: a folder given to Set() wins over the platform's on
 * each Path() call, until the registered state reset drops it.
 */
#include "engine/settings/DataDirectory.h"

#include <optional>

#include "engine/core/StaticState.h"
#include "engine/platform/Platform.h"

namespace Engine {

namespace {

std::optional<std::filesystem::path>& Override() {
    static std::optional<std::filesystem::path> path;
    return path;
}

const bool kDataDirectoryReset = StaticState::RegisterReset([] { Override().reset(); });

}  // namespace

std::filesystem::path DataDirectory::Path() {
    if (Override()) {
        return *Override();
    }
    return Platform::Current().DataFolder();
}

void DataDirectory::Set(std::filesystem::path path) {
    Override() = std::move(path);
}

}  // namespace Engine
