/*
 * Joins a stored resource path to whichever asset root is current at the call.
 */
#include "engine/assets/AssetFile.h"

#include "engine/assets/Assets.h"

namespace Engine {

std::filesystem::path AssetFile::FullPath() const {
    return Assets::Root() / _path;
}

}  // namespace Engine
