#include "engine/assets/Assets.h"

#include <optional>
#include <string>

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

const bool kResetRegistered = StaticState::RegisterReset([] { RootOverride().reset(); });

void Report(const std::string& message) {
    Log::Error("Assets: " + message);
}

}  // namespace

std::filesystem::path Assets::Root() {
    return RootOverride() ? *RootOverride() : std::filesystem::path(BRIXEL_ASSET_ROOT);
}

void Assets::SetRoot(std::filesystem::path root) {
    RootOverride() = std::move(root);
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
    if (roots.empty()) {
        Report(source.ResourcePath() + ".json: " + error);
        return nullptr;
    }
    return roots.front();
}

GameObject* Assets::Instantiate(std::string_view resourcePath, Transform* parent) {
    auto source = Load(resourcePath);
    return source ? Instantiate(*source, parent) : nullptr;
}

bool Assets::LoadScene(std::string_view resourcePath) {
    auto source = Load(resourcePath);
    if (!source) {
        return false;
    }
    std::string error;
    if (Instantiator::Create(*source, Scene::Current(), nullptr, error).empty()) {
        Report(source->ResourcePath() + ".json: " + error);
        return false;
    }
    return true;
}

}  // namespace Engine
