#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include <sys/stat.h>

#include <boost/beast/http/message.hpp>

#include "FileDescriptor.h"
#include "ServiceAnswer.h"

namespace GmServer {

// A file to answer with: its open descriptor and the headers that go with it.
struct WebFile {
    FileDescriptor file;
    std::uint64_t size = 0;
    std::string contentType;
    // "br" or "gzip" for a precompressed sibling, empty for the file itself.
    std::string contentEncoding;
    std::string etag;
    // The client's copy is current: 304, no body.
    bool notModified = false;
};

// The folder of the game's files (the page, its script, the wasm, the packed
// data), served to GET and HEAD on every path that is not the service's own.
// Names are resolved by the kernel beneath the folder, so neither ".." nor a
// symbolic link leads out of it.
class WebRoot {
public:
    using RequestHead = boost::beast::http::request_header<>;

    static constexpr std::string_view Allow = "GET, HEAD";
    // The page and everything else are checked again on each load: a rebuilt
    // game is never mixed with a cached part of the old one, and a file that
    // did not change costs a 304.
    static constexpr std::string_view CacheControl = "no-cache";

    // Throws std::runtime_error saying why the folder cannot be served.
    explicit WebRoot(const std::filesystem::path& folder);

    // The file the request names (a precompressed sibling when the client
    // accepts its coding), or the refusal: 400 for a path that cannot name a
    // file, 404 for a missing one, 405 for a method other than GET and HEAD.
    std::variant<WebFile, ServiceAnswer> Find(const RequestHead& head) const;

    // "text/javascript; charset=utf-8" and the like, by the name's extension.
    static std::string_view ContentTypeOf(std::string_view name);

private:
    // A regular file beneath the folder, with its status; none otherwise.
    FileDescriptor OpenBeneath(const std::string& relative, struct stat& status) const;

    FileDescriptor _folder;
};

}  // namespace GmServer
