#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine::Render::AtlasFile {

// What the atlases keep in the cache folder: fixed-size fields written in the
// machine's byte order (a cache never leaves the machine), read back with every
// length checked.

uint64_t Fnv1a(std::string_view bytes, uint64_t hash = 14695981039346656037ull);

class Writer {
public:
    template <typename T>
    void Put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        out.append(reinterpret_cast<const char*>(&value), sizeof(T));
    }
    // Its length, then its bytes.
    void PutText(std::string_view text) {
        Put(static_cast<uint32_t>(text.size()));
        out.append(text);
    }
    std::string out;
};

// Once a read runs past the end every later one fails too.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _rest(bytes) {}
    template <typename T>
    bool Take(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!_ok || _rest.size() < sizeof(T)) {
            return _ok = false;
        }
        std::memcpy(&value, _rest.data(), sizeof(T));
        _rest.remove_prefix(sizeof(T));
        return true;
    }
    std::optional<std::string_view> TakeBytes(size_t count) {
        if (!_ok || _rest.size() < count) {
            _ok = false;
            return std::nullopt;
        }
        std::string_view taken = _rest.substr(0, count);
        _rest.remove_prefix(count);
        return taken;
    }
    // Text written by PutText, refused past `maxBytes`.
    std::optional<std::string_view> TakeText(uint32_t maxBytes) {
        uint32_t size = 0;
        if (!Take(size) || size > maxBytes) {
            _ok = false;
            return std::nullopt;
        }
        return TakeBytes(size);
    }
    bool Ok() const { return _ok; }
    bool AtEnd() const { return _ok && _rest.empty(); }

private:
    std::string_view _rest;
    bool _ok = true;
};

// A file's absolute path, size and time of last change ("path|size|time"): what
// says it is another file. Empty when it cannot be read.
std::string FileIdentity(const std::filesystem::path& file);

// The whole file, or empty when it is missing, unreadable or past `maxBytes`.
std::optional<std::string> ReadBounded(const std::filesystem::path& file, uintmax_t maxBytes);

// Written beside the final name and renamed over it, so that a reader never sees
// half a file; a failure is one warning naming `what` and the file.
void WriteAtomically(const std::filesystem::path& file, const std::string& bytes,
                     std::string_view what);

}  // namespace Engine::Render::AtlasFile
