/*
 * Prepares a separate asset tree for tests that need altered content, leaving the repository's own
 * assets untouched. The whole tree is copied first, then the main scene is parsed, edited in
 * memory and written back over the copy, and extra files are added last, so they win over copied
 * files of the same path.
 */
#include "match/flow/EditedAssets.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace MatchTests {

namespace {
// Climbs three directories from tests/match/flow to the repository root, so the source path
// recorded at build time must still resolve when the test runs.
std::filesystem::path RepositoryAssets() {
    return std::filesystem::path(__FILE__).parent_path() / ".." /
           ".." / ".." / "assets";
}
}  // namespace

std::filesystem::path CopyAssetsWithScene(
    const std::filesystem::path& into, const std::function<void(Engine::Json&)>& editScene,
    const std::vector<std::pair<std::string, std::string>>& extraFiles) {
    const std::filesystem::path root = into / "assets";
    // A recursive copy without an overwrite option fails on files that already exist, so an
    // earlier copy is cleared first.
    std::filesystem::remove_all(root);
    std::filesystem::copy(RepositoryAssets(), root, std::filesystem::copy_options::recursive);
    const std::filesystem::path scenePath = root / "Scenes" / "Game.json";
    std::ifstream in(scenePath);
    std::stringstream text;
    text << in.rdbuf();
    Engine::Json scene = Engine::Json::parse(text.str());
    editScene(scene);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // function returns.
    std::ofstream(scenePath) << scene.dump();
    for (const auto& [path, content] : extraFiles) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << content;
    }
    return root;
}

// Gives the first root with that name as a reference into the document, and throws when there is
// none, so an edit cannot silently miss its target.
Engine::Json& SceneRoot(Engine::Json& scene, const std::string& name) {
    for (Engine::Json& root : scene["roots"]) {
        if (root["name"] == name) {
            return root;
        }
    }
    throw std::runtime_error("no scene root " + name);
}

}  // namespace MatchTests
