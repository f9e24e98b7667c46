/*
 * Reads a JSON file under the asset root in three steps: find the path, read the text within a
 * size limit, parse it. Each step can stop the read, and Read puts the file name before the
 * reason, so the helpers give only the reason.
 */
#include "engine/assets/DataFile.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/ResourcePath.h"
#include "engine/json/JsonParse.h"

namespace Engine {

namespace {

// Takes the largest unit that divides evenly: 4194304 gives "4 MiB", 2048 gives "2 KiB" and 1536
// stays "1536 bytes".
std::string SizeText(size_t bytes) {
    constexpr size_t kKiB = 1024;
    if (bytes % (kKiB * kKiB) == 0) {
        return std::to_string(bytes / (kKiB * kKiB)) + " MiB";
    }
    if (bytes % kKiB == 0) {
        return std::to_string(bytes / kKiB) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

std::optional<std::string> ReadBounded(const std::filesystem::path& file, size_t maxBytes,
                                       std::string& error) {
    std::error_code ec;
    // The error_code form reports a missing file without throwing. `ec` must be tested first, as
    // the size means nothing after a failure.
    auto size = std::filesystem::file_size(file, ec);
    if (ec || size > maxBytes) {
        error = ec ? "cannot be read" : "is larger than " + SizeText(maxBytes);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    // One byte past the size tells a file that grew since the look.
    std::string text(static_cast<size_t>(size) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // The read asks for one byte more than expected, so it normally hits the end of the file and
    // sets the fail bit; only bad() tells a real fault.
    if (in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    // For a size of 10, 11 bytes are asked for, and receiving all 11 means the file grew.
    if (text.size() > size) {
        error = "changed while it was read";
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::unique_ptr<Json> DataFile::Read(std::string_view resourcePath, size_t maxBytes,
                                     std::string& error) {
    const std::string fileName = std::string(resourcePath) + ".json";
    std::string problem;
    auto file = ResourcePath::Locate(Assets::Root(), resourcePath, ".json", problem);
    if (!file) {
        error = fileName + ": " + problem;
        return nullptr;
    }
    auto text = ReadBounded(*file, maxBytes, problem);
    if (!text) {
        error = fileName + ": " + problem;
        return nullptr;
    }
    auto document = std::make_unique<Json>(JsonParse::Outside(*text));
    // The parser marks both faults with the same discarded value, so the message has to name both.
    if (document->is_discarded()) {
        error = fileName + ": is not JSON, or nests deeper than " +
                std::to_string(JsonParse::MaxDepth) + " levels";
        return nullptr;
    }
    return document;
}

}  // namespace Engine
