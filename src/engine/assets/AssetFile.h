#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace Engine {

// A field that names a file under the asset root by resource path, with its
// extension ("Sprites/Coin.png", "Materials/Sky.mat"). Loading the template
// that holds it has checked that the file exists.
class AssetFile {
public:
    AssetFile() = default;
    explicit AssetFile(std::string resourcePath) : _path(std::move(resourcePath)) {}

    const std::string& Path() const { return _path; }
    // Where the file lies under the current asset root.
    std::filesystem::path FullPath() const;

private:
    std::string _path;
};

}  // namespace Engine
