/*
 * Keeps the baked sprite image in one file, so that a start with unchanged recipes reads them only
 * to hash them and paints nothing. Cached folds the program's identity and each recipe's path and
 * bytes into a 64-bit key, and takes the stored atlas only if Decode finds that key in it.
 * Otherwise it bakes, and writes the result of Encode only when every recipe made it into the
 * image. Encode and Decode share one field order, so they must change together, along with the
 * magic.
 */
#include <algorithm>
#include <system_error>

#include "engine/assets/Assets.h"
#include "engine/backends/gl/atlas/AtlasFile.h"
#include "engine/backends/gl/atlas/SpriteAtlas.h"

namespace Engine::Render {

namespace {

// Bumped whenever the layout below changes.
constexpr char kSpriteFileMagic[8] = {'B', 'X', 'S', 'P', 'R', 'T', '0', '1'};
// The longest stored path Decode accepts; the file bound below allows for this much per region.
constexpr uint32_t kMaxSpritePathBytes = 4096;
// The image at its bound, and every region with the longest path.
constexpr uintmax_t kMaxSpriteFileBytes =
    uintmax_t{SpriteAtlas::Width} * SpriteAtlas::MaxHeight * 4 +
    SpriteAtlas::MaxRecipes * (kMaxSpritePathBytes + 64u) + 64u;

// The program that bakes: painting or packing changes with it, and it changes
// (its size or time) with every build. Empty where the platform does not say.
std::string BakingProgramIdentity() {
    // With an error code, a system without this link gives an empty identity instead of an
    // exception, and Cached then bakes without a file.
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : AtlasFile::FileIdentity(program);
}

}  // namespace

// Writes magic, key, checksum and body in that order. The checksum covers the body alone, so the
// body has to be finished first; Decode compares the magic and key directly.
std::string SpriteAtlas::Encode(uint64_t key) const {
    AtlasFile::Writer body;
    body.Put(static_cast<int32_t>(_image.width));
    body.Put(static_cast<int32_t>(_image.height));
    body.Put(static_cast<uint32_t>(_regions.size()));
    for (const auto& [path, region] : _regions) {
        body.PutText(path);
        for (float f : {region.uvMin.x, region.uvMin.y, region.uvMax.x, region.uvMax.y}) {
            body.Put(f);
        }
        body.Put(static_cast<int32_t>(region.pixelSize.x));
        body.Put(static_cast<int32_t>(region.pixelSize.y));
    }
    // No length is stored for the pixels: Decode takes width x height x 4 bytes and expects the
    // file to end there.
    body.out.append(reinterpret_cast<const char*>(_image.pixels.data()), _image.pixels.size());

    AtlasFile::Writer file;
    file.out.append(kSpriteFileMagic, sizeof(kSpriteFileMagic));
    file.Put(key);
    file.Put(AtlasFile::Fnv1a(body.out));
    file.out += body.out;
    return std::move(file.out);
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::Decode(std::string_view bytes, uint64_t key) {
    AtlasFile::Reader in(bytes);
    const auto magic = in.TakeBytes(sizeof(kSpriteFileMagic));
    uint64_t storedKey = 0;
    uint64_t checksum = 0;
    // The key is tested before the checksum, so a stale file is turned down without hashing its
    // megabytes of pixels.
    if (!magic || *magic != std::string_view(kSpriteFileMagic, sizeof(kSpriteFileMagic)) ||
        !in.Take(storedKey) || storedKey != key || !in.Take(checksum)) {
        return nullptr;
    }
    // 8 bytes of magic and two 8-byte numbers, so the body starts at byte 24.
    const size_t bodyStart = sizeof(kSpriteFileMagic) + 2 * sizeof(uint64_t);
    if (AtlasFile::Fnv1a(bytes.substr(bodyStart)) != checksum) {
        return nullptr;
    }

    auto atlas = std::unique_ptr<SpriteAtlas>(new SpriteAtlas());
    int32_t width = 0;
    int32_t height = 0;
    uint32_t count = 0;
    in.Take(width);
    in.Take(height);
    // The width must be exactly the one this program packs to; only the height varies from atlas
    // to atlas.
    if (!in.Take(count) || width != Width || height < 1 || height > MaxHeight ||
        count > MaxRecipes) {
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const auto path = in.TakeText(kMaxSpritePathBytes);
        Region region;
        for (float* f : {&region.uvMin.x, &region.uvMin.y, &region.uvMax.x, &region.uvMax.y}) {
            in.Take(*f);
        }
        int32_t pixelWidth = 0;
        int32_t pixelHeight = 0;
        in.Take(pixelWidth);
        // The reads since the path are judged here in one go, before the region is added. A size
        // may be 0 but never larger than the image.
        if (!path || !in.Take(pixelHeight) || pixelWidth < 0 || pixelWidth > width ||
            pixelHeight < 0 || pixelHeight > height) {
            return nullptr;
        }
        region.pixelSize = {pixelWidth, pixelHeight};
        atlas->_regions.emplace_back(std::string(*path), region);
    }
    const auto pixels = in.TakeBytes(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const auto byPath = [](const auto& a, const auto& b) { return a.first < b.first; };
    // PlaceOf searches by halving, so regions out of order would make sprites that are present
    // look missing.
    if (!pixels || !in.AtEnd() ||
        !std::is_sorted(atlas->_regions.begin(), atlas->_regions.end(), byPath)) {
        return nullptr;
    }
    atlas->_image.width = width;
    atlas->_image.height = height;
    atlas->_image.channels = 4;
    atlas->_image.pixels.assign(pixels->begin(), pixels->end());
    // Not stored in the file: Cached writes only complete atlases, so a decoded one is complete by
    // that rule.
    atlas->_complete = true;
    return atlas;
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::Cached(const std::filesystem::path& cacheDir) {
    const RecipeList recipes = ListRecipes();
    const std::string program = BakingProgramIdentity();
    // A partial list would give a key that does not stand for all the recipes, so the file is
    // neither read nor written in that case.
    if (cacheDir.empty() || !recipes.whole || program.empty()) {
        return Bake(recipes);
    }
    // Keyed by every recipe's path and bytes and by the program: an edited, added or
    // removed recipe, or a new build, bakes again.
    uint64_t key = AtlasFile::Fnv1a(program);
    const std::filesystem::path root = Assets::Root();
    for (const std::string& path : recipes.paths) {
        const auto bytes = AtlasFile::ReadBounded(root / (path + ".json"), MaxRecipeBytes);
        if (!bytes) {
            return Bake(recipes);  // its bake says what is wrong with it
        }
        // Each hash starts from the one before, so the order of the paths counts, which is why
        // they come sorted. The zero byte ends the path, so that path "ab" with bytes "c" does not
        // hash like path "a" with bytes "bc".
        key = AtlasFile::Fnv1a(*bytes, AtlasFile::Fnv1a(path + '\0', key));
    }
    // The name is fixed, so a new bake replaces the old file instead of leaving one behind for
    // every key.
    const std::filesystem::path file = cacheDir / "sprites.atlas";
    if (const auto bytes = AtlasFile::ReadBounded(file, kMaxSpriteFileBytes)) {
        if (auto atlas = Decode(*bytes, key)) {
            return atlas;
        }
    }
    auto atlas = Bake(recipes);
    // Storing an incomplete atlas would hide the failed recipe's error at the next start, as a
    // cache hit never reads the recipes as such.
    if (atlas->Complete()) {
        AtlasFile::WriteAtomically(file, atlas->Encode(key), "sprite atlas");
    }
    return atlas;
}

}  // namespace Engine::Render
