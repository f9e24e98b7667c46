#include "engine/ui/SpriteHandle.h"

#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/log/Log.h"

namespace Engine::Ui {

namespace {

// Never reset with the other statics: a handle keeps meaning the same path for the
// whole process, so a renderer that resolved it once never has to ask again.
struct PathTable {
    std::vector<std::string> paths{std::string()};
    std::unordered_map<std::string, uint32_t> indices;
    bool full = false;
};

PathTable& Table() {
    static PathTable table;
    return table;
}

}  // namespace

SpriteHandle SpriteHandle::Of(std::string_view path) {
    if (path.empty()) {
        return {};
    }
    PathTable& table = Table();
    std::string key(path);
    if (auto found = table.indices.find(key); found != table.indices.end()) {
        return SpriteHandle(found->second);
    }
    if (table.paths.size() > MaxPaths) {
        if (!table.full) {
            table.full = true;
            Log::Error(fmt::format(
                "Sprites: more than {} sprite paths named; further ones draw as plain rectangles",
                MaxPaths));
        }
        return {};
    }
    const auto index = static_cast<uint32_t>(table.paths.size());
    table.paths.push_back(key);
    table.indices.emplace(std::move(key), index);
    return SpriteHandle(index);
}

const std::string& SpriteHandle::Path() const {
    return Table().paths[_index];
}

}  // namespace Engine::Ui
