/*
 * Hashes bytes, identifies files, and reads and stores whole files for the atlases. File queries
 * report through error codes, and failures end as empty results or a logged warning.
 */
#include "engine/backends/gl/atlas/AtlasFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

#include <fmt/format.h>

#include "engine/log/Log.h"

namespace Engine::Render::AtlasFile {

// Passing an earlier result as `hash` continues it, so "ab" then "c" hashes like "abc". The cast
// matters where char is signed: a byte above 127 would otherwise flip the upper bits.
uint64_t Fnv1a(std::string_view bytes, uint64_t hash) {
    for (char c : bytes) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    }
    return hash;
}

std::string FileIdentity(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        return {};
    }
    const auto time = std::filesystem::last_write_time(file, ec);
    if (ec) {
        return {};
    }
    return fmt::format("{}|{}|{}", absolute.string(), size, time.time_since_epoch().count());
}

std::optional<std::string> ReadBounded(const std::filesystem::path& file, uintmax_t maxBytes) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > maxBytes) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    // The size was taken earlier: a file that shrank since fails the read, and one that grew still
    // has a byte to peek at. An empty file passes and gives an empty string.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) ||
        in.peek() != std::char_traits<char>::eof()) {
        return std::nullopt;
    }
    return bytes;
}

void WriteAtomically(const std::filesystem::path& file, const std::string& bytes,
                     std::string_view what) {
    std::error_code ec;
    // An error here is not checked, because without the folder the write below fails and warns.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Named for this process, so that two starting at once never write into one file.
    const std::filesystem::path partial = fmt::format("{}.partial.{}", file.string(), ::getpid());
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        // Flushing brings out errors such as a full disk before the rename, while the old file is
        // still in place.
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
            out.close();
            std::filesystem::remove(partial, ec);
            Log::Warning(fmt::format("{}: the {} cannot be stored", file.string(), what));
            return;
        }
    }
    // The block above has closed the stream by now, so the complete file is what gets renamed.
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        Log::Warning(fmt::format("{}: the {} cannot be stored", file.string(), what));
    }
}

}  // namespace Engine::Render::AtlasFile
