#include "app/common/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <unistd.h>

#include <fmt/format.h>

namespace BrixelApp {

std::string DataFolder::Prepare(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return fmt::format("cannot create the data directory {}: {}", folder.string(),
                           error.message());
    }
    // Permission bits alone do not tell (root ignores them, a file system may be
    // read-only): a file made and removed does.
    std::string probe = (folder / ".write-check-XXXXXX").string();
    const int descriptor = mkstemp(probe.data());
    if (descriptor < 0) {
        return fmt::format("cannot write in the data directory {}: {}", folder.string(),
                           std::strerror(errno));
    }
    close(descriptor);
    unlink(probe.c_str());
    return {};
}

}  // namespace BrixelApp
