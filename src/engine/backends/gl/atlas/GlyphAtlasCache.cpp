/*
 * Stores a built glyph atlas as bytes and restores it, so that later starts can skip rendering the
 * font. Cached derives a key from the font file, pixel height and FreeType version, picks a file
 * name from the key's hash, and hands the file's bytes to Decode; when that yields nothing it
 * calls Build and writes the result of Encode. Encode and Decode must list the same fields in the
 * same order, since the file carries no field names. A file counts only if its magic, full key and
 * checksum all match.
 */
#include <algorithm>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/backends/gl/atlas/AtlasFile.h"
#include "engine/backends/gl/atlas/GlyphAtlas.h"
#include "engine/log/Log.h"

namespace Engine::Render {

namespace {

// Bumped whenever the layout below or the way Build renders changes.
constexpr char kMagic[8] = {'B', 'X', 'G', 'L', 'Y', 'F', '0', '1'};
// The bounds Decode holds the stored sizes and counts to before it loops or allocates by them;
// kMaxFileBytes is worked out from the same numbers, so raising one raises both.
constexpr int kMaxSide = 4096;
constexpr uint32_t kMaxGlyphs = 4096;
constexpr uint32_t kMaxKerningPairs = 1u << 20;
constexpr uint32_t kMaxKeyBytes = 4096;
// Image, glyphs and kerning at their bounds, with room for the header.
constexpr uintmax_t kMaxFileBytes =
    uintmax_t{kMaxSide} * kMaxSide + kMaxGlyphs * 64u + kMaxKerningPairs * 12u + kMaxKeyBytes + 64u;

using AtlasFile::Fnv1a;

// A glyph's fields one by one, so that the file holds no padding.
void PutGlyph(AtlasFile::Writer& out, const GlyphAtlas::Glyph& g) {
    // This order is the file format: TakeGlyph reads the nine floats back in the same order, so a
    // change here needs the same change there and a new kMagic.
    for (float f : {g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y, g.offset.x, g.offset.y, g.size.x,
                    g.size.y, g.advance}) {
        out.Put(f);
    }
}

// Fills the fields without testing each read and asks the reader once at the end whether all went
// well; on false the glyph may be half filled and must be dropped.
bool TakeGlyph(AtlasFile::Reader& in, GlyphAtlas::Glyph& g) {
    for (float* f : {&g.uvMin.x, &g.uvMin.y, &g.uvMax.x, &g.uvMax.y, &g.offset.x, &g.offset.y,
                     &g.size.x, &g.size.y, &g.advance}) {
        in.Take(*f);
    }
    return in.Ok();
}

// What makes a stored atlas stale: another font file, size or FreeType.
std::string CacheKey(const std::filesystem::path& font, int pixelHeight) {
    const std::string file = AtlasFile::FileIdentity(font);
    // Without an identity for the font file a stale atlas could not be told from a fresh one, so
    // the empty key makes Cached build directly.
    if (file.empty()) {
        return {};
    }
    return fmt::format("{}|{}|freetype {}.{}.{}", file, pixelHeight, FREETYPE_MAJOR, FREETYPE_MINOR,
                       FREETYPE_PATCH);
}

}  // namespace

// The body is written first because its checksum stands before it in the file: magic, key length,
// key, checksum, body.
std::string GlyphAtlas::Encode(std::string_view key) const {
    AtlasFile::Writer body;
    body.Put(static_cast<int32_t>(_image.width));
    body.Put(static_cast<int32_t>(_image.height));
    body.Put(static_cast<uint8_t>(_distanceField ? 1 : 0));
    body.Put(_ascent);
    body.Put(_emSize);
    body.Put(_spread);
    body.Put(_replacement);
    body.Put(static_cast<uint32_t>(_glyphs.size()));
    for (const auto& [codePoint, glyph] : _glyphs) {
        body.Put(static_cast<uint32_t>(codePoint));
        PutGlyph(body, glyph);
    }
    body.Put(static_cast<uint32_t>(_kerning.size()));
    for (const auto& [pair, delta] : _kerning) {
        body.Put(pair);
        body.Put(delta);
    }
    // The pixels go last and without a length of their own; Decode works out their size from the
    // width and height at the start of the body.
    body.out.append(reinterpret_cast<const char*>(_image.pixels.data()), _image.pixels.size());

    AtlasFile::Writer file;
    file.out.append(kMagic, sizeof(kMagic));
    file.Put(static_cast<uint32_t>(key.size()));
    file.out.append(key);
    file.Put(Fnv1a(body.out));
    file.out += body.out;
    // A member of a local is not moved implicitly on return, so without std::move the whole image
    // would be copied.
    return std::move(file.out);
}

std::unique_ptr<GlyphAtlas> GlyphAtlas::Decode(std::string_view bytes, std::string_view key) {
    AtlasFile::Reader in(bytes);
    const auto magic = in.TakeBytes(sizeof(kMagic));
    uint32_t keySize = 0;
    // The key is compared in full, not by hash, so two keys that share a file name cannot be given
    // each other's atlas.
    if (!magic || *magic != std::string_view(kMagic, sizeof(kMagic)) || !in.Take(keySize) ||
        keySize > kMaxKeyBytes || in.TakeBytes(keySize) != key) {
        return nullptr;
    }
    uint64_t checksum = 0;
    if (!in.Take(checksum)) {
        return nullptr;
    }
    // With a 60-byte key the body starts at 8 + 4 + 60 + 8 = 80. The reads above have succeeded,
    // so this is never past the end of the bytes.
    const size_t bodyStart = sizeof(kMagic) + sizeof(uint32_t) + keySize + sizeof(uint64_t);
    if (Fnv1a(bytes.substr(bodyStart)) != checksum) {
        return nullptr;
    }

    auto atlas = std::unique_ptr<GlyphAtlas>(new GlyphAtlas());
    int32_t width = 0;
    int32_t height = 0;
    uint8_t distanceField = 0;
    uint32_t glyphCount = 0;
    // These reads are not tested one by one; the test of glyphCount below stands for the whole
    // run, and a width or height left at 0 is refused there too.
    in.Take(width);
    in.Take(height);
    in.Take(distanceField);
    in.Take(atlas->_ascent);
    in.Take(atlas->_emSize);
    in.Take(atlas->_spread);
    in.Take(atlas->_replacement);
    if (!in.Take(glyphCount) || width < 1 || width > kMaxSide || height < 1 || height > kMaxSide ||
        distanceField > 1 || glyphCount > kMaxGlyphs) {
        return nullptr;
    }
    atlas->_distanceField = distanceField == 1;
    for (uint32_t i = 0; i < glyphCount; ++i) {
        uint32_t codePoint = 0;
        Glyph glyph;
        if (!in.Take(codePoint) || !TakeGlyph(in, glyph)) {
            return nullptr;
        }
        atlas->_glyphs.emplace_back(static_cast<char32_t>(codePoint), glyph);
    }
    uint32_t kerningCount = 0;
    if (!in.Take(kerningCount) || kerningCount > kMaxKerningPairs) {
        return nullptr;
    }
    for (uint32_t i = 0; i < kerningCount; ++i) {
        uint64_t pair = 0;
        float delta = 0.0f;
        if (!in.Take(pair) || !in.Take(delta)) {
            return nullptr;
        }
        atlas->_kerning.emplace_back(pair, delta);
    }
    // One byte per pixel, matching the single channel set below. AtEnd then refuses a file with
    // anything left after the image.
    const auto pixels = in.TakeBytes(static_cast<size_t>(width) * static_cast<size_t>(height));
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    // The order is checked because the class keeps both lists sorted by their first member; equal
    // neighbours pass this test.
    if (!pixels || !in.AtEnd() ||
        !std::is_sorted(atlas->_glyphs.begin(), atlas->_glyphs.end(), byKey) ||
        !std::is_sorted(atlas->_kerning.begin(), atlas->_kerning.end(), byKey)) {
        return nullptr;
    }
    atlas->_image.width = width;
    atlas->_image.height = height;
    atlas->_image.channels = 1;
    atlas->_image.pixels.assign(pixels->begin(), pixels->end());
    return atlas;
}

std::filesystem::path GlyphAtlas::DefaultCacheDir() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // An empty or relative value is passed over like an unset one, so the cache never lands in
    // whatever folder the game was started from.
    if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "brixel-fight";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && std::filesystem::path(home).is_absolute()) {
        return std::filesystem::path(home) / ".cache" / "brixel-fight";
    }
    return {};
}

std::unique_ptr<GlyphAtlas> GlyphAtlas::Cached(const std::filesystem::path& font, int pixelHeight,
                                               const std::filesystem::path& cacheDir,
                                               std::string& error) {
    // An empty key covers both cases that cannot use a file: no cache folder, and a font that
    // cannot be identified.
    const std::string key = cacheDir.empty() ? std::string() : CacheKey(font, pixelHeight);
    if (key.empty()) {
        return Build(font, pixelHeight, error);
    }
    const std::filesystem::path file = cacheDir / fmt::format("glyphs-{:016x}.atlas", Fnv1a(key));
    // A file that cannot be read is passed over without a message, as on a first start; the
    // warning is for one that was read but refused by Decode.
    if (const auto bytes = AtlasFile::ReadBounded(file, kMaxFileBytes)) {
        if (auto atlas = Decode(*bytes, key)) {
            return atlas;
        }
        Log::Warning(fmt::format("{}: not a usable glyph atlas, building it again", file.string()));
    }
    auto atlas = Build(font, pixelHeight, error);
    // A failed build is not stored, so the next start tries the font again and reports its error
    // anew.
    if (atlas != nullptr) {
        AtlasFile::WriteAtomically(file, atlas->Encode(key), "glyph atlas");
    }
    return atlas;
}

}  // namespace Engine::Render
