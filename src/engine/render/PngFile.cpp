/*
 * Saves bitmaps as PNG files and loads them back, with stb doing the encoding and decoding. Both
 * functions check shape and size before handing anything to stb, report a failure through `error`,
 * and leave `error` untouched on success. Reading goes from cheap checks to dear ones: file size,
 * signature, header, then the pixels.
 */
#include "engine/render/PngFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_write.h>

namespace Engine::Render {
namespace {

// Frames and golden images are a few megapixels at most; anything far beyond
// is not an image of ours and is refused before it is decoded.
constexpr int kMaxSide = 16384;
// 256 << 20 is 268435456 bytes, which fits an int; ReadPng relies on that when it narrows the byte
// count for stb.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;
// A brace list rather than a string literal, so sizeof is 8 with no terminating zero counted in.
constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Pixels from stb must go back through stbi_image_free; as a deleter this also happens if copying
// them throws.
struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

bool WritePng(const Bitmap& image, const std::filesystem::path& path, std::string& error) {
    // Widened before multiplying because the side limit is checked later: 40000 x 40000 x 3 is
    // 4800000000, too much for an int. A negative side wraps to a huge value here, but the sign
    // tests below refuse it.
    const size_t expected = static_cast<size_t>(image.width) * image.height * image.channels;
    if (image.width <= 0 || image.height <= 0 || (image.channels != 3 && image.channels != 4) ||
        image.pixels.size() != expected) {
        error = fmt::format("{}: not an RGB or RGBA image ({}x{}, {} channels, {} bytes)",
                            path.string(), image.width, image.height, image.channels,
                            image.pixels.size());
        return false;
    }
    if (image.width > kMaxSide || image.height > kMaxSide) {
        error = fmt::format("{}: {}x{} is larger than a PNG of ours may be", path.string(),
                            image.width, image.height);
        return false;
    }
    // The last argument is the bytes from one row to the next: rows are packed without padding, so
    // 100 RGBA pixels give 400.
    if (stbi_write_png(path.c_str(), image.width, image.height, image.channels, image.pixels.data(),
                       image.width * image.channels) == 0) {
        error = fmt::format("{}: cannot write the file ({})", path.string(), std::strerror(errno));
        return false;
    }
    return true;
}

Bitmap ReadPng(const std::filesystem::path& path, std::string& error) {
    std::error_code code;
    // The error_code overload reports a missing file through `code` instead of throwing.
    const std::uintmax_t bytes = std::filesystem::file_size(path, code);
    if (code) {
        error = fmt::format("{}: cannot read the file ({})", path.string(), code.message());
        return {};
    }
    if (bytes > kMaxFileBytes) {
        error =
            fmt::format("{}: {} bytes is larger than a PNG of ours may be", path.string(), bytes);
        return {};
    }
    std::ifstream in{path, std::ios::binary};
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>{in},
                                          std::istreambuf_iterator<char>{}};
    // A file that could not be opened leaves the stream failed but not at its end, with `data`
    // empty.
    if (!in.good() && !in.eof()) {
        error = fmt::format("{}: cannot read the file", path.string());
        return {};
    }
    // stb reads other formats too; only PNGs are asked for here.
    if (data.size() < sizeof kSignature ||
        std::memcmp(data.data(), kSignature, sizeof kSignature) != 0) {
        error = fmt::format("{}: not a PNG (no PNG signature)", path.string());
        return {};
    }
    const int length = static_cast<int>(data.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // Parses only the header, so an image with huge sides is refused before memory for its pixels
    // is allocated.
    if (stbi_info_from_memory(data.data(), length, &width, &height, &channels) == 0) {
        error = fmt::format("{}: not a PNG ({})", path.string(), stbi_failure_reason());
        return {};
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        error = fmt::format("{}: {}x{} is larger than a PNG of ours may be", path.string(), width,
                            height);
        return {};
    }
    // The final 3 makes stb convert to RGB, dropping alpha and expanding grey. `channels` still
    // receives the file's own count, so the bitmap's count is set to 3 by hand below.
    std::unique_ptr<stbi_uc, StbFree> pixels{
        stbi_load_from_memory(data.data(), length, &width, &height, &channels, 3)};
    if (pixels == nullptr) {
        error = fmt::format("{}: not a PNG ({})", path.string(), stbi_failure_reason());
        return {};
    }
    Bitmap image;
    image.width = width;
    image.height = height;
    image.channels = 3;
    image.pixels.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 3);
    return image;
}

}  // namespace Engine::Render
