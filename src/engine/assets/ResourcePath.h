#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Resource paths ("Levels/Level_1") come from data and may be hostile: only
// relative paths of plain segments that stay inside the asset root are used.
class ResourcePath {
public:
    static constexpr size_t MaxLength = 512;

    // Empty when the path may be used; otherwise what is wrong with it.
    static std::string Problem(std::string_view path);
    // The regular file under `root` that the path (with `extension` appended)
    // names, after symbolic links; empty with `error` set when it is refused or missing.
    static std::optional<std::filesystem::path> Locate(const std::filesystem::path& root,
                                                       std::string_view path,
                                                       std::string_view extension,
                                                       std::string& error);
};

}  // namespace Engine
