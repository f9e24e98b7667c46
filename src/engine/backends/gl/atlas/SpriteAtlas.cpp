#include "engine/backends/gl/atlas/SpriteAtlas.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/DataFile.h"
#include "engine/log/Log.h"
#include "engine/backends/gl/atlas/SpritePainter.h"
#include "engine/backends/gl/atlas/SpriteRecipe.h"

namespace Engine::Render {

namespace {

constexpr size_t kMaxRecipeBytes = 64 * 1024;
// More files than this under Sprites/ is a mistake, not art.
constexpr size_t kMaxRecipes = 256;
constexpr int kAtlasWidth = 1024;
constexpr int kMaxAtlasHeight = 4096;
// Empty texels between sprites, so that filtering never reads a neighbour.
constexpr int kSpriteGap = 2;

struct Baked {
    std::string resourcePath;  // "Sprites/UI/Coin"
    Bitmap pixels;
    glm::ivec2 place{0};
    bool placed = false;
};

// The recipes' resource paths ("Sprites/UI/Coin"), sorted; linked folders are
// not entered while walking, and the data reader checks where each file leads.
std::vector<std::string> RecipePaths() {
    std::vector<std::string> paths;
    const std::filesystem::path root = Assets::Root();
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(root / "Sprites", ec);
    if (ec) {
        Log::Error("Sprites: no sprite recipes under " + root.string());
        return paths;
    }
    for (; it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) {
            Log::Error("Sprites: cannot list every recipe: " + ec.message());
            break;
        }
        // Recipes sit a folder or two deep; a deeper tree is not art either.
        if (it.depth() >= 8) {
            it.disable_recursion_pending();
        }
        const std::filesystem::path& file = it->path();
        if (file.extension() != ".json" || it->is_directory(ec)) {
            continue;
        }
        if (paths.size() == kMaxRecipes) {
            Log::Error(
                fmt::format("Sprites: more than {} recipes; the rest are left out", kMaxRecipes));
            break;
        }
        std::string relative = file.lexically_relative(root).replace_extension().generic_string();
        paths.push_back(std::move(relative));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::optional<Baked> Bake(const std::string& resourcePath) {
    const std::string fileName = resourcePath + ".json";
    std::string error;
    auto document = DataFile::Read(resourcePath, kMaxRecipeBytes, error);
    if (!document) {
        Log::Error(error);
        return std::nullopt;
    }
    auto recipe = SpriteRecipe::Read(*document, error);
    if (!recipe) {
        Log::Error(fileName + ": " + error);
        return std::nullopt;
    }
    return Baked{resourcePath, SpritePainter::Paint(*recipe)};
}

// Rows of sprites, tallest first; a sprite whose row would pass the height
// bound is left unplaced. The height used.
int PackShelves(const std::vector<Baked*>& byHeight) {
    int x = kSpriteGap;
    int y = kSpriteGap;
    int shelf = 0;
    for (Baked* sprite : byHeight) {
        if (x + sprite->pixels.width + kSpriteGap > kAtlasWidth) {
            x = kSpriteGap;
            y += shelf + kSpriteGap;
            shelf = 0;
        }
        if (y + sprite->pixels.height + kSpriteGap > kMaxAtlasHeight) {
            continue;
        }
        sprite->place = {x, y};
        sprite->placed = true;
        x += sprite->pixels.width + kSpriteGap;
        shelf = std::max(shelf, sprite->pixels.height);
    }
    return y + shelf + kSpriteGap;
}

}  // namespace

std::unique_ptr<SpriteAtlas> SpriteAtlas::BakeAll() {
    std::vector<Baked> baked;
    for (const std::string& path : RecipePaths()) {
        if (auto sprite = Bake(path)) {
            baked.push_back(std::move(*sprite));
        }
    }
    std::vector<Baked*> byHeight;
    for (Baked& sprite : baked) {
        byHeight.push_back(&sprite);
    }
    std::stable_sort(byHeight.begin(), byHeight.end(), [](const Baked* a, const Baked* b) {
        return a->pixels.height > b->pixels.height;
    });
    const int height = PackShelves(byHeight);

    auto atlas = std::unique_ptr<SpriteAtlas>(new SpriteAtlas());
    Bitmap& image = atlas->_image;
    image.width = kAtlasWidth;
    image.height = std::min(kMaxAtlasHeight, (height + 3) / 4 * 4);
    image.channels = 4;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    const glm::vec2 imageSize(static_cast<float>(image.width), static_cast<float>(image.height));
    for (const Baked& sprite : baked) {
        if (!sprite.placed) {
            Log::Error(fmt::format("{}.json: does not fit the sprite image ({} x {} pixels)",
                                   sprite.resourcePath, kAtlasWidth, kMaxAtlasHeight));
            continue;
        }
        for (int y = 0; y < sprite.pixels.height; ++y) {
            std::memcpy(image.Row(sprite.place.y + y) + static_cast<size_t>(sprite.place.x) * 4,
                        sprite.pixels.Row(y), static_cast<size_t>(sprite.pixels.width) * 4);
        }
        Region region;
        region.pixelSize = {sprite.pixels.width, sprite.pixels.height};
        region.uvMin = glm::vec2(sprite.place) / imageSize;
        region.uvMax = glm::vec2(sprite.place + region.pixelSize) / imageSize;
        atlas->_regions.emplace_back(sprite.resourcePath + ".png", region);
    }
    std::sort(atlas->_regions.begin(), atlas->_regions.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return atlas;
}

const SpriteAtlas::Region* SpriteAtlas::Find(std::string_view spritePath) const {
    auto it =
        std::lower_bound(_regions.begin(), _regions.end(), spritePath,
                         [](const auto& entry, std::string_view p) { return entry.first < p; });
    return it != _regions.end() && it->first == spritePath ? &it->second : nullptr;
}

}  // namespace Engine::Render
