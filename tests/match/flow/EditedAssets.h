#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/Json.h"

namespace MatchTests {

// A copy of the repository's assets/ under `into`, with the main scene
// (Scenes/Game.json) passed through `editScene` and `extraFiles` (resource
// file path to its text) written beside; the new asset root.
std::filesystem::path CopyAssetsWithScene(
    const std::filesystem::path& into, const std::function<void(Engine::Json&)>& editScene,
    const std::vector<std::pair<std::string, std::string>>& extraFiles = {});

// The scene root of that name in a scene document.
Engine::Json& SceneRoot(Engine::Json& scene, const std::string& name);

}  // namespace MatchTests
