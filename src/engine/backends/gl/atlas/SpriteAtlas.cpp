/*
 * Finds the sprite recipes, paints each into its own bitmap, packs the bitmaps into one RGBA image
 * and answers where a sprite lies in it. ListRecipes feeds Bake, which runs BakeOne on each path,
 * places the results with PackShelves and only then sizes and fills the image. Failures are logged
 * and the sprite is left out, but they also clear the atlas's complete flag, which decides whether
 * it may be cached. Lookups need _regions sorted and unchanged afterwards, because _byHandle
 * remembers positions in it.
 */
#include "engine/backends/gl/atlas/SpriteAtlas.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/DataFile.h"
#include "engine/backends/gl/atlas/SpritePainter.h"
#include "engine/backends/gl/atlas/SpriteRecipe.h"
#include "engine/log/Log.h"

namespace Engine::Render {

namespace {

// Empty texels between sprites, so that filtering never reads a neighbour.
constexpr int kSpriteGap = 2;

// One painted sprite on its way into the image; place is meaningful only once PackShelves has set
// placed.
struct Baked {
    std::string resourcePath;  // "Sprites/UI/Coin"
    Bitmap pixels;
    glm::ivec2 place{0};
    bool placed = false;
};

// A reader's error is logged as it comes, while a recipe's error gets the file name put before it.
// Either way the caller sees only an empty result and goes on with the other sprites.
std::optional<Baked> BakeOne(const std::string& resourcePath) {
    const std::string fileName = resourcePath + ".json";
    std::string error;
    auto document = DataFile::Read(resourcePath, SpriteAtlas::MaxRecipeBytes, error);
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
        // With sprites 500, 500 and 100 wide, x goes 2, 504, 1006; the third would need 1006 + 100
        // + 2 = 1108 of 1024, so it starts a new row at x = 2, below the tallest sprite of the row
        // before.
        if (x + sprite->pixels.width + kSpriteGap > SpriteAtlas::Width) {
            x = kSpriteGap;
            y += shelf + kSpriteGap;
            shelf = 0;
        }
        // Skips rather than stops: the sprites that follow are no taller and may still fit under
        // the bound.
        if (y + sprite->pixels.height + kSpriteGap > SpriteAtlas::MaxHeight) {
            continue;
        }
        sprite->place = {x, y};
        sprite->placed = true;
        x += sprite->pixels.width + kSpriteGap;
        shelf = std::max(shelf, sprite->pixels.height);
    }
    // With no sprites this is 2 + 0 + 2 = 4, so even an empty atlas gets an image with some
    // height.
    return y + shelf + kSpriteGap;
}

}  // namespace

// Linked folders are not entered while walking, and the data reader checks where
// each file leads.
SpriteAtlas::RecipeList SpriteAtlas::ListRecipes() {
    RecipeList list;
    std::vector<std::string>& paths = list.paths;
    const std::filesystem::path root = Assets::Root();
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(root / "Sprites", ec);
    if (ec) {
        Log::Error("Sprites: no sprite recipes under " + root.string());
        return list;
    }
    for (; it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) {
            Log::Error("Sprites: cannot list every recipe: " + ec.message());
            return list;
        }
        // Recipes sit a folder or two deep; a deeper tree is not art either.
        if (it.depth() >= 8) {
            // Entries at this depth are still looked at; only the folders among them are not
            // entered.
            it.disable_recursion_pending();
        }
        const std::filesystem::path& file = it->path();
        if (file.extension() != ".json" || it->is_directory(ec)) {
            continue;
        }
        // Tested before adding, so exactly MaxRecipes files are fine and one more triggers the
        // error. Which ones were kept depends on the order the file system lists them in.
        if (paths.size() == MaxRecipes) {
            Log::Error(
                fmt::format("Sprites: more than {} recipes; the rest are left out", MaxRecipes));
            std::sort(paths.begin(), paths.end());
            return list;
        }
        // Turns the file under the root, such as Sprites/UI/Coin.json, into "Sprites/UI/Coin",
        // with forward slashes on every platform.
        std::string relative = file.lexically_relative(root).replace_extension().generic_string();
        paths.push_back(std::move(relative));
    }
    // Directory order is unspecified; sorting makes the packing, and the cache key hashed over
    // these paths, the same from run to run.
    std::sort(paths.begin(), paths.end());
    list.whole = true;
    return list;
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::BakeAll() {
    return Bake(ListRecipes());
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::Bake(const RecipeList& recipes) {
    bool complete = recipes.whole;
    std::vector<Baked> baked;
    for (const std::string& path : recipes.paths) {
        if (auto sprite = BakeOne(path)) {
            baked.push_back(std::move(*sprite));
        } else {
            complete = false;
        }
    }
    std::vector<Baked*> byHeight;
    // The pointers stay good only because baked no longer grows from here on.
    for (Baked& sprite : baked) {
        byHeight.push_back(&sprite);
    }
    // Stable, so sprites of equal height keep their path order and the same recipes give the same
    // layout.
    std::stable_sort(byHeight.begin(), byHeight.end(), [](const Baked* a, const Baked* b) {
        return a->pixels.height > b->pixels.height;
    });
    const int height = PackShelves(byHeight);

    auto atlas = std::unique_ptr<SpriteAtlas>(new SpriteAtlas());
    Bitmap& image = atlas->_image;
    image.width = Width;
    // Rounds up to a multiple of 4, for example 37 to 40. Capping at MaxHeight cuts no sprite,
    // since PackShelves places none whose bottom and gap would pass it.
    image.height = std::min(MaxHeight, (height + 3) / 4 * 4);
    image.channels = 4;
    // Zero bytes are transparent in premultiplied RGBA, so the gaps and unused space add nothing
    // when filtered.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    const glm::vec2 imageSize(static_cast<float>(image.width), static_cast<float>(image.height));
    for (const Baked& sprite : baked) {
        if (!sprite.placed) {
            Log::Error(fmt::format("{}.json: does not fit the sprite image ({} x {} pixels)",
                                   sprite.resourcePath, Width, MaxHeight));
            complete = false;
            continue;
        }
        // Copies row by row because a sprite's rows are shorter than the image's; both have four
        // bytes per pixel.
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
    // The paths came sorted, but adding ".png" can change the order: "Coin" sorts before
    // "Coin-big", yet "Coin-big.png" sorts before "Coin.png", as '-' comes before '.'. PlaceOf's
    // binary search needs the final order.
    std::sort(atlas->_regions.begin(), atlas->_regions.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    atlas->_complete = complete;
    return atlas;
}

// Gives an index rather than a pointer so that _byHandle can store the answer, a miss included, in
// one integer.
int32_t SpriteAtlas::PlaceOf(std::string_view spritePath) const {
    auto it =
        std::lower_bound(_regions.begin(), _regions.end(), spritePath,
                         [](const auto& entry, std::string_view p) { return entry.first < p; });
    return it != _regions.end() && it->first == spritePath
               ? static_cast<int32_t>(it - _regions.begin())
               : kMissing;
}

const SpriteAtlas::Region* SpriteAtlas::Find(std::string_view spritePath) const {
    const int32_t place = PlaceOf(spritePath);
    return place == kMissing ? nullptr : &_regions[static_cast<size_t>(place)].second;
}

// Resolves a handle by its path and records the result, so the inline Find answers from the table
// next time. It changes _byHandle although it is const, so lookups on one atlas must not run on
// several threads at once.
const SpriteAtlas::Region* SpriteAtlas::FindFirstTime(Ui::SpriteHandle sprite) const {
    if (!sprite) {
        return nullptr;
    }
    const size_t index = sprite.Index();
    if (index >= _byHandle.size()) {
        // New slots start as unresolved: a first lookup of index 5 makes six entries, and 0 to 4
        // are still looked up when first asked for.
        _byHandle.resize(index + 1, kUnresolved);
    }
    if (_byHandle[index] == kUnresolved) {
        _byHandle[index] = PlaceOf(sprite.Path());
    }
    const int32_t place = _byHandle[index];
    return place == kMissing ? nullptr : &_regions[static_cast<size_t>(place)].second;
}

}  // namespace Engine::Render
