/*
 * Keeps parsed templates in a map by resource path, beside a stack of the paths now being loaded.
 * Get answers from the map, or pushes the path while the file is read and parsed. A template that
 * names another can bring Get in again meanwhile, so the stack runs from the outermost load to the
 * innermost.
 */
#include "engine/assets/AssetCache.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/DataFile.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateParser.h"
#include "engine/core/StaticState.h"

namespace Engine {

namespace {

struct CacheState {
    std::unordered_map<std::string, std::shared_ptr<const Template>> loaded;
    std::vector<std::string> loading;
};

CacheState& AssetCacheState() {
    static CacheState state;
    return state;
}

const bool kAssetCacheReset = StaticState::RegisterReset([] { AssetCache::Clear(); });

std::shared_ptr<const Template> LoadFile(const std::string& path, std::string& error) {
    auto document = DataFile::Read(path, AssetCache::MaxFileBytes, error);
    if (!document) {
        return nullptr;
    }
    std::string problem;
    auto loaded = TemplateParser::Parse(path, std::move(document), problem);
    if (!loaded) {
        // The parser's message gets its path here; one from DataFile::Read already begins with it.
        error = path + ".json: " + problem;
    }
    return loaded;
}

}  // namespace

std::shared_ptr<const Template> AssetCache::Get(std::string_view resourcePath, std::string& error) {
    CacheState& state = AssetCacheState();
    std::string path(resourcePath);
    if (auto it = state.loaded.find(path); it != state.loaded.end()) {
        return it->second;
    }
    // With 32 loads under way a 33rd fails before its file is read.
    if (state.loading.size() >= MaxChain) {
        error = path + ".json: templates name each other more than " + std::to_string(MaxChain) +
                " deep";
        return nullptr;
    }
    state.loading.push_back(path);
    auto loaded = LoadFile(path, error);
    state.loading.pop_back();
    if (loaded) {
        state.loaded.emplace(path, loaded);
    }
    return loaded;
}

bool AssetCache::IsLoading(std::string_view resourcePath) {
    const auto& loading = AssetCacheState().loading;
    return std::find(loading.begin(), loading.end(), resourcePath) != loading.end();
}

void AssetCache::Clear() {
    // `loading` stays as it is: each Get under way still has its own entry to pop.
    AssetCacheState().loaded.clear();
}

}  // namespace Engine
