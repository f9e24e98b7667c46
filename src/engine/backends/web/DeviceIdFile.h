#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// A device id for a machine that has none to derive one from (a browser): 32 random
// bytes in hex, made once and kept in a file of the data folder. A file that does not
// hold such an id (a hand edit, a cut-off write) is replaced with a new one, with a
// warning; when the file cannot be written the id lasts for this run only, with an error.
class DeviceIdFile {
public:
    struct Loaded {
        std::string id;
        bool created = false;  // made now, so the data folder has something new to keep
    };

    static Loaded LoadOrCreate(const std::filesystem::path& file);
    static bool IsDeviceId(std::string_view text);
};

}  // namespace Engine
