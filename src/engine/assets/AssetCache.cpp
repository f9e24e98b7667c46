#include "engine/assets/AssetCache.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/ResourcePath.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateParser.h"
#include "engine/core/StaticState.h"
#include "engine/json/JsonParse.h"

namespace Engine {

namespace {

struct CacheState {
    std::unordered_map<std::string, std::shared_ptr<const Template>> loaded;
    std::vector<std::string> loading;
};

CacheState& State() {
    static CacheState state;
    return state;
}

const bool kResetRegistered = StaticState::RegisterReset([] { AssetCache::Clear(); });

std::optional<std::string> ReadBounded(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec || size > AssetCache::MaxFileBytes) {
        error = ec ? "cannot be read" : "is larger than 4 MiB";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    // One byte past the size tells a file that grew since the look.
    std::string text(static_cast<size_t>(size) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > size) {
        error = "changed while it was read";
        return std::nullopt;
    }
    return text;
}

std::shared_ptr<const Template> LoadFile(const std::string& path, std::string& error) {
    std::string fileName = path + ".json";
    std::string problem;
    auto file = ResourcePath::Locate(Assets::Root(), path, ".json", problem);
    if (!file) {
        error = fileName + ": " + problem;
        return nullptr;
    }
    auto text = ReadBounded(*file, problem);
    if (!text) {
        error = fileName + ": " + problem;
        return nullptr;
    }
    auto document = std::make_unique<Json>(JsonParse::Outside(*text));
    if (document->is_discarded()) {
        error = fileName + ": is not JSON, or nests deeper than " +
                std::to_string(JsonParse::MaxDepth) + " levels";
        return nullptr;
    }
    auto loaded = TemplateParser::Parse(path, std::move(document), problem);
    if (!loaded) {
        error = fileName + ": " + problem;
    }
    return loaded;
}

}  // namespace

std::shared_ptr<const Template> AssetCache::Get(std::string_view resourcePath, std::string& error) {
    CacheState& state = State();
    std::string path(resourcePath);
    if (auto it = state.loaded.find(path); it != state.loaded.end()) {
        return it->second;
    }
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
    const auto& loading = State().loading;
    return std::find(loading.begin(), loading.end(), resourcePath) != loading.end();
}

void AssetCache::Clear() {
    State().loaded.clear();
}

}  // namespace Engine
