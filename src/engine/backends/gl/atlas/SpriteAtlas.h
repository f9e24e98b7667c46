#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Bitmap.h"
#include "engine/ui/SpriteHandle.h"

namespace Engine::Render {

// The game's sprites, made by code: each sprite a screen file names
// ("Sprites/UI/Coin.png") is a recipe of signed-distance shapes under the
// asset root ("Sprites/UI/Coin.json"), baked once into one RGBA image with
// premultiplied alpha. Recipes are our own data; see docs/sprites.md.
class SpriteAtlas {
public:
    static constexpr size_t MaxRecipeBytes = 64 * 1024;
    // More files than this under Sprites/ is a mistake, not art.
    static constexpr size_t MaxRecipes = 256;
    static constexpr int Width = 1024;
    static constexpr int MaxHeight = 4096;

    struct Region {
        // Where the sprite lies in the image, 0..1, v down.
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
        glm::ivec2 pixelSize{0};
    };

    // Bakes every recipe under <asset root>/Sprites. A recipe that cannot be
    // read or drawn is left out with one error line naming it and why.
    static std::unique_ptr<SpriteAtlas> BakeAll();
    // As BakeAll, but read from a file in `cacheDir` while the recipes and the
    // program are the ones it was baked with, so the shapes are painted once. A
    // missing, stale or damaged file is baked again and rewritten, unless a recipe
    // failed (its error line then comes at every start); an empty `cacheDir` only
    // bakes.
    static std::unique_ptr<SpriteAtlas> Cached(const std::filesystem::path& cacheDir);

    // The atlas as bytes, with `key` in the header; Decode gives it back, or empty
    // when the bytes are not an atlas stored under that key.
    std::string Encode(uint64_t key) const;
    static std::unique_ptr<SpriteAtlas> Decode(std::string_view bytes, uint64_t key);
    // Every recipe was listed, read, drawn and placed.
    bool Complete() const { return _complete; }

    const Bitmap& Image() const { return _image; }
    // Empty for a sprite the atlas lacks.
    const Region* Find(std::string_view spritePath) const;
    // The same by handle, as every frame asks: each handle's path is looked up once.
    const Region* Find(Ui::SpriteHandle sprite) const {
        const size_t index = sprite.Index();
        const int32_t place = index < _byHandle.size() ? _byHandle[index] : kUnresolved;
        if (place >= 0) {
            return &_regions[static_cast<size_t>(place)].second;
        }
        return place == kMissing ? nullptr : FindFirstTime(sprite);
    }

private:
    SpriteAtlas() = default;

    // The recipes' resource paths ("Sprites/UI/Coin"), sorted; `whole` unless some
    // could not be listed (each such failure logged).
    struct RecipeList {
        std::vector<std::string> paths;
        bool whole = false;
    };
    static RecipeList ListRecipes();
    static std::unique_ptr<SpriteAtlas> Bake(const RecipeList& recipes);
    // Where the path's region is in _regions, or kMissing.
    int32_t PlaceOf(std::string_view spritePath) const;
    // Find for a handle not looked up yet (or no sprite).
    const Region* FindFirstTime(Ui::SpriteHandle sprite) const;

    Bitmap _image;
    // Sorted by path, as screen files name the sprites.
    std::vector<std::pair<std::string, Region>> _regions;
    // By handle index: not yet looked up, missing, or the region's place above.
    static constexpr int32_t kUnresolved = -2;
    static constexpr int32_t kMissing = -1;
    mutable std::vector<int32_t> _byHandle;
    bool _complete = false;
};

}  // namespace Engine::Render
