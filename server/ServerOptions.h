#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "HttpLimits.h"

namespace GmServer {

// The command line of gm-server.
struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::filesystem::path gamesFile;
    // An SQLite file or a postgresql:// URL; empty until given, and
    // DefaultDatabaseFile() then.
    std::string database;
    // PostgreSQL connections; 0 is one per serving thread.
    std::size_t databaseConnections = 0;
    std::size_t DatabaseConnections() const {
        return databaseConnections > 0 ? databaseConnections : limits.Threads();
    }
    // The game's files, served beside the API; empty serves none.
    std::filesystem::path webRoot;
    HttpLimits limits;
    // --help was given: print Help and do nothing else.
    bool help = false;

    static constexpr std::string_view Usage =
        "usage: gm-server --games PATH [--listen HOST:PORT] [--db PATH] [--max-body BYTES]\n"
        "                 [--request-timeout MS] [--idle-timeout MS] [--max-connections N]\n"
        "                 [--max-connections-per-address N] [--threads N]\n"
        "                 [--shutdown-timeout MS] [--share-port] [--db-connections N]\n"
        "                 [--web-root DIR]";
    static constexpr std::string_view Help =
        "Serves the game-management protocol over HTTP and stores what clients report in SQLite.\n"
        "\n"
        "  --games PATH            the games file: ids, secret keys and settings (required)\n"
        "  --listen HOST:PORT      address to serve on (default 127.0.0.1:8080); port 0 picks\n"
        "                          a free port; IPv6 as [::1]:8080\n"
        "  --db PATH|URL           SQLite file, created with its folder when missing (default\n"
        "                          gm-server/gm-server.db under $XDG_DATA_HOME or "
        "~/.local/share),\n"
        "                          or a PostgreSQL database as postgresql://USER@HOST/NAME\n"
        "  --max-body BYTES        longest request body accepted (default 65536)\n"
        "  --request-timeout MS    time a client has to send one whole request (default 5000)\n"
        "  --idle-timeout MS       time a kept-alive connection may wait between requests\n"
        "                          (default 5000)\n"
        "  --max-connections N     connections served at once; more wait (default 16384)\n"
        "  --max-connections-per-address N\n"
        "                          connections from one peer address; more are closed at once\n"
        "                          (default 4096)\n"
        "  --threads N             threads serving connections (default one per core)\n"
        "  --shutdown-timeout MS   time the requests in flight have to finish on SIGINT or\n"
        "                          SIGTERM (default 5000)\n"
        "  --share-port            let other gm-server processes listen on the same port\n"
        "  --db-connections N      PostgreSQL connections (default one per serving thread)\n"
        "  --web-root DIR          serve the files under DIR (the game's page, script, wasm and\n"
        "                          data) to GET and HEAD on every path that is not the API's\n"
        "  --help                  print this text and exit\n"
        "\n"
        "Flags may also be written --flag=value. Once serving, prints one line to stdout:\n"
        "\"listening on http://HOST:PORT\".";

    // Flags as "--name value" or "--name=value"; throws std::invalid_argument
    // saying what is wrong.
    static ServerOptions Parse(std::span<const std::string_view> arguments);
    // gm-server/gm-server.db under the user's data home; throws
    // std::invalid_argument when neither XDG_DATA_HOME nor HOME says where that is.
    static std::filesystem::path DefaultDatabaseFile();
};

}  // namespace GmServer
