/*
 * Turns a request's target into an open file with its response headers, or into a refusal. The
 * constructor opens the folder once, and every later lookup starts from that descriptor. Find
 * parses the target, tries the compressed siblings and then the plain file through OpenBeneath,
 * and fills the answer from the status of the file that opened.
 */
#include "WebRoot.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <fmt/format.h>

#include "HeaderLists.h"
#include "WebPath.h"

namespace GmServer {
namespace {

namespace http = boost::beast::http;

struct Coding {
    std::string_view name;
    std::string_view suffix;
};

// Best first; the file itself last.
constexpr std::array<Coding, 3> Codings = {{{"br", ".br"}, {"gzip", ".gz"}, {"", ""}}};

struct Extension {
    std::string_view suffix;
    std::string_view contentType;
};

// No suffix here is the ending of another, so the order of the rows is free. Matching is
// case-sensitive: "A.PNG" falls through to the default type.
constexpr std::array<Extension, 11> ContentTypes = {{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".txt", "text/plain; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
}};

}  // namespace

// O_PATH gives a handle that serves only as a starting point for lookups, so the folder need not
// be readable itself. It keeps naming the same folder if that is renamed later.
WebRoot::WebRoot(const std::filesystem::path& folder)
    : _folder(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {
    if (!_folder) {
        throw std::runtime_error(
            fmt::format("cannot serve files from {}: {}", folder.string(), std::strerror(errno)));
    }
}

std::string_view WebRoot::ContentTypeOf(std::string_view name) {
    for (const Extension& extension : ContentTypes) {
        if (name.ends_with(extension.suffix)) {
            return extension.contentType;
        }
    }
    // The packed data and whatever else has no type of its own.
    return "application/octet-stream";
}

FileDescriptor WebRoot::OpenBeneath(const std::string& relative, struct stat& status) const {
    open_how how{};
    // Non-blocking, so that a FIFO put in the folder cannot hold the thread.
    how.flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    FileDescriptor file(
        static_cast<int>(syscall(SYS_openat2, _folder.Get(), relative.c_str(), &how, sizeof how)));
    // The status is taken from the open descriptor, not the name, so it describes the very file
    // that will be sent. Callers may use it only when a descriptor comes back.
    if (!file || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return {};
    }
    return file;
}

std::variant<WebFile, ServiceAnswer> WebRoot::Find(const RequestHead& head) const {
    const WebPath path = WebPath::Of(head.target());
    if (!path.problem.empty()) {
        return ServiceAnswer::Rejection(ReturnCode::BadRequest, path.problem);
    }
    const auto missing = [] {
        return ServiceAnswer::Rejection(ReturnCode::UnknownPath, "No such file");
    };
    if (path.hidden) {
        return missing();
    }
    // With only "app.wasm.gz" beside "app.wasm", a client accepting both codings fails on ".br"
    // and gets the gzip copy. The last row skips the header check.
    for (const Coding& coding : Codings) {
        if (!coding.name.empty() &&
            !AcceptsCoding(head[http::field::accept_encoding], coding.name)) {
            continue;
        }
        struct stat status {};
        FileDescriptor file = OpenBeneath(path.relative + std::string(coding.suffix), status);
        if (!file) {
            continue;
        }
        // Checked after the open, so a POST to a missing name gets 404 rather than 405.
        if (head.method() != http::verb::get && head.method() != http::verb::head) {
            return ServiceAnswer::Rejection(ReturnCode::MethodNotAllowed,
                                            "Only GET and HEAD are accepted");
        }
        WebFile found;
        found.size = static_cast<std::uint64_t>(status.st_size);
        // Typed by the requested name: "app.wasm.br" still goes out as application/wasm.
        found.contentType = std::string(ContentTypeOf(path.relative));
        found.contentEncoding = std::string(coding.name);
        // Size and time of change say whether the file changed; the coding
        // keeps a compressed copy's tag apart from the plain one's.
        found.etag = fmt::format("\"{:x}-{:x}{}{}\"", found.size,
                                 status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec,
                                 coding.name.empty() ? "" : "-", coding.name);
        // 4096 bytes changed one second after the epoch, sent as br, give "1000-3b9aca00-br".
        found.notModified = MatchesEntityTag(head[http::field::if_none_match], found.etag);
        found.file = std::move(file);
        return found;
    }
    return missing();
}

}  // namespace GmServer
