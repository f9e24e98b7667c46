/*
 * Turns a resource path from data into a real file under the asset root, or into a reason for
 * refusing it. Problem judges the text alone, without touching the disk. Locate runs it first,
 * then resolves symbolic links and compares the real locations, which the text cannot show.
 */
#include "engine/assets/ResourcePath.h"

#include <algorithm>

namespace Engine {

std::string ResourcePath::Problem(std::string_view path) {
    if (path.empty()) {
        return "an empty resource path";
    }
    if (path.size() > MaxLength) {
        return "a resource path longer than " + std::to_string(MaxLength) + " characters";
    }
    if (path.front() == '/') {
        return "an absolute path";
    }
    if (path.find('\\') != std::string_view::npos) {
        return "a backslash in the resource path";
    }
    if (std::any_of(path.begin(), path.end(), [](char c) {
            auto u = static_cast<unsigned char>(c);
            return u < 0x20 || u == 0x7f;
        })) {
        return "a control character in the resource path";
    }
    size_t start = 0;
    // The bound includes the size itself so that a trailing slash is caught: for "a/" the second
    // round starts at 2, finds an empty segment and refuses the path.
    while (start <= path.size()) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty()) {
            return "an empty segment in the resource path";
        }
        if (segment == "." || segment == "..") {
            return "a \"" + std::string(segment) + "\" segment in the resource path";
        }
        start = end + 1;
    }
    return {};
}

std::optional<std::filesystem::path> ResourcePath::Locate(const std::filesystem::path& root,
                                                          std::string_view path,
                                                          std::string_view extension,
                                                          std::string& error) {
    error = Problem(path);
    if (!error.empty()) {
        error = "refused: " + error;
        return std::nullopt;
    }
    std::error_code ec;
    // The root is resolved as well, since a root reached through a link would otherwise never
    // match the resolved file.
    std::filesystem::path realRoot = std::filesystem::canonical(root, ec);
    if (ec) {
        error = "no asset root at " + root.string();
        return std::nullopt;
    }
    // Fails for a missing file too, as canonical needs every part of the path to exist.
    std::filesystem::path file =
        std::filesystem::canonical(realRoot / (std::string(path) + std::string(extension)), ec);
    if (ec) {
        error = "no such asset";
        return std::nullopt;
    }
    // Compared by whole path parts, not characters: with the root /data/assets, a link to
    // /data/assets2/x stops at "assets2" and is refused, though the text begins alike.
    auto [rootEnd, fileAt] =
        std::mismatch(realRoot.begin(), realRoot.end(), file.begin(), file.end());
    if (rootEnd != realRoot.end()) {
        error = "refused: the resource path leads out of the asset root";
        return std::nullopt;
    }
    // Opening a pipe or a device would block or read without end.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "not a regular file";
        return std::nullopt;
    }
    return file;
}

}  // namespace Engine
