/*
 * Returns the device id stored in a file, or makes a random one and writes it there when the file
 * is missing or fails the check. LoadOrCreate drives the rest: what ReadBounded reads must pass
 * IsDeviceId, and otherwise RandomId supplies the id. Nothing is remembered between calls, so only
 * the file carries an id from one run to the next.
 */
#include "engine/backends/web/DeviceIdFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include <fmt/format.h>

#include "engine/log/Log.h"

namespace Engine {

namespace {

constexpr size_t IdBytes = 32;
// Nothing longer is read: a file this big is not an id.
constexpr std::streamsize MaxFileBytes = 256;

std::string RandomId() {
    // random_device reads the platform's entropy (crypto.getRandomValues in a browser).
    std::random_device entropy;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    std::string id;
    for (size_t i = 0; i < IdBytes; ++i) {
        // Two digits with a leading zero, so 10 becomes "0a" and the id always has the 64
        // characters IsDeviceId asks for.
        id += fmt::format("{:02x}", byte(entropy));
    }
    return id;
}

std::string ReadBounded(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<size_t>(MaxFileBytes), '\0');
    in.read(text.data(), MaxFileBytes);
    // A file shorter than the limit leaves the stream failed, but gcount still tells what arrived;
    // a file that did not open gives an empty text.
    text.resize(static_cast<size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

bool DeviceIdFile::IsDeviceId(std::string_view text) {
    return text.size() == IdBytes * 2 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

DeviceIdFile::Loaded DeviceIdFile::LoadOrCreate(const std::filesystem::path& file) {
    std::error_code ec;
    // With an error code this does not throw: a path that cannot be checked counts as absent.
    if (std::filesystem::exists(file, ec)) {
        std::string stored = ReadBounded(file);
        if (IsDeviceId(stored)) {
            return {std::move(stored), false};
        }
        Log::Warning(
            fmt::format("Device id: '{}' holds no device id; making a new one", file.string()));
    }
    Loaded made{RandomId(), true};
    if (file.has_parent_path()) {
        // The result is not looked at, because a folder that could not be made shows up as a
        // failed write below.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << made.id << '\n';
    // Closing flushes the buffer, so a write error that appears only then is still caught by the
    // test that follows.
    out.close();
    if (!out) {
        Log::Error(fmt::format("Device id: could not write '{}'; the id lasts for this run only",
                               file.string()));
    }
    return made;
}

}  // namespace Engine
