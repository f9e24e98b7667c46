// gm-server's reading of a request below the socket: the path's form fields, their
// bounded JSON, the records inside, and what the service stores of them. The first line
// of an input names the path, the rest is the form body.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "GameCatalog.h"
#include "GmService.h"
#include "Storage.h"

namespace {

constexpr const char* kGames = R"({"games":[{"gameId":1,"secretKey":"fuzz-secret",
  "minClientVersion":1.0,"gameSettings":{"trackProgress":true,"liveTuneEnabled":true},
  "remoteSettings":{"interval":3},"qualitySetting":8,"abTest":{"id":7,"groupCount":2}}]})";

struct Service {
    Service()
        : folder(std::filesystem::temp_directory_path() /
                 ("brixel-fuzz-server-" + std::to_string(getpid()))),
          games(GmServer::GameCatalog::Parse(kGames)) {
        std::filesystem::create_directories(folder);
        storage = GmServer::Storage::Open((folder / "gm.db").string(), 1);
        service = std::make_unique<GmServer::GmService>(games, *storage);
    }
    ~Service() {
        service.reset();
        storage.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    GmServer::GameCatalog games;
    std::unique_ptr<GmServer::Storage> storage;
    std::unique_ptr<GmServer::GmService> service;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Service fuzzed;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string_view path = input.substr(0, newline);
    const std::string_view body =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    if (!GmServer::GmService::IsKnownPath(path)) {
        return 0;
    }
    // Never throws, by its contract; the answer waits for the store's writer.
    boost::asio::io_context io;
    boost::asio::co_spawn(io, fuzzed.service->Handle(path, body), boost::asio::detached);
    io.run();
    return 0;
}
