#pragma once

#include <filesystem>
#include <string_view>

namespace Engine {

// Where the application keeps its files: an explicitly set folder (tests, the
// --data-dir option), else the platform's data folder (on Linux
// $XDG_DATA_HOME/<app folder>, else ~/.local/share/<app folder>). The folder is not
// created here.
class DataDirectory {
public:
    static constexpr std::string_view AppFolderName = "brixel-fight";

    static std::filesystem::path Path();
    static void Set(std::filesystem::path path);
};

}  // namespace Engine
