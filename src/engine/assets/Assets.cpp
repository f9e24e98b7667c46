/*
 * Turns resource paths into templates and templates into objects in a scene. Loading goes through
 * AssetCache and copying through Instantiator; both hand back an error text, which is logged here
 * as one line. The root folder is a process-wide override over a built-in default, and changing it
 * empties the cache.
 */
#include "engine/assets/Assets.h"

#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/assets/AssetCache.h"
#include "engine/assets/Instantiator.h"
#include "engine/assets/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {

std::optional<std::filesystem::path>& RootOverride() {
    static std::optional<std::filesystem::path> root;
    return root;
}

// Only the override goes here; the cache registers a reset of its own.
const bool kAssetsReset = StaticState::RegisterReset([] { RootOverride().reset(); });

// Names and paths in the message come from files and callers: one line, of
// bounded length, whatever they hold. A long line keeps its head (where) and
// its tail (the innermost reason).
void Report(const std::string& message) {
    constexpr size_t Keep = 1000;
    std::string line;
    for (char c : message) {
        // Unsigned, because a plain char may be negative for UTF-8 bytes from 0x80 up and would
        // then pass for a control character. A line feed comes out as the four characters \x0a.
        auto u = static_cast<unsigned char>(c);
        line += u < 0x20 || u == 0x7f ? fmt::format("\\x{:02x}", u) : std::string(1, c);
    }
    // A line of 5000 characters becomes 1000 + 5 + 1000 = 2005.
    if (line.size() > 2 * Keep) {
        line = line.substr(0, Keep) + " ... " + line.substr(line.size() - Keep);
    }
    Log::Error("Assets: " + line);
}

}  // namespace

std::filesystem::path Assets::Root() {
    return RootOverride() ? *RootOverride() : std::filesystem::path(BRIXEL_ASSET_ROOT);
}

void Assets::SetRoot(std::filesystem::path root) {
    RootOverride() = std::move(root);
    // The cache is keyed by resource path alone, and under another root the same path names
    // another file.
    AssetCache::Clear();
}

std::shared_ptr<const Template> Assets::Load(std::string_view resourcePath) {
    std::string error;
    auto loaded = AssetCache::Get(resourcePath, error);
    if (!loaded) {
        Report(error);
    }
    return loaded;
}

GameObject* Assets::Instantiate(const Template& source, Transform* parent) {
    if (source.RootCount() != 1) {
        Report(source.ResourcePath() + ".json: a scene file of " +
               std::to_string(source.RootCount()) +
               " roots is loaded with LoadScene, not instantiated");
        return nullptr;
    }
    Scene& scene = parent ? parent->GetGameObject().GetScene() : Scene::Current();
    std::string error;
    auto roots = Instantiator::Create(source, scene, parent, error);
    if (!error.empty()) {
        Report(source.ResourcePath() + ".json: " + error);
    }
    // Without an error, a copy that is gone was taken by its own wake hooks.
    return roots.empty() ? nullptr : roots.front();
}

GameObject* Assets::Instantiate(std::string_view resourcePath, Transform* parent) {
    auto source = Load(resourcePath);
    // `source` holds the template until the copy is done, even if a wake hook clears the cache.
    return source ? Instantiate(*source, parent) : nullptr;
}

bool Assets::LoadScene(std::string_view resourcePath) {
    auto source = Load(resourcePath);
    if (!source) {
        return false;
    }
    std::string error;
    Instantiator::Create(*source, Scene::Current(), nullptr, error);
    // The error text decides, not the returned roots: that list is also empty when wake hooks have
    // removed every root.
    if (!error.empty()) {
        Report(source->ResourcePath() + ".json: " + error);
        return false;
    }
    return true;
}

}  // namespace Engine
