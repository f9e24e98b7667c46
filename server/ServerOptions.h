/*
 * Gathers what gm-server can be told at start into one value, with the two texts that describe the
 * flags.
 */
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "HttpLimits.h"

namespace GmServer {

// The command line of gm-server.
struct ServerOptions {
    // Loopback, so that without --listen the server can be reached only from its own machine.
    std::string host = "127.0.0.1";
    int port = 8080;
    // Has no default to fall back on: it stays empty unless a path is given, and Help calls the
    // flag required.
    std::filesystem::path gamesFile;
    // A relative path, so the default file lands in the directory the process is started from.
    std::filesystem::path databaseFile = "gm-server.db";
    HttpLimits limits;
    // --help was given: print Help and do nothing else.
    bool help = false;

    static constexpr std::string_view Usage =
        "usage: gm-server --games PATH [--listen HOST:PORT] [--db PATH] [--max-body BYTES]\n"
        "                 [--request-timeout MS] [--idle-timeout MS] [--max-connections N]";
    static constexpr std::string_view Help =
        "Serves the game-management protocol over HTTP and stores what clients report in SQLite.\n"
        "\n"
        "  --games PATH            the games file: ids, secret keys and settings (required)\n"
        "  --listen HOST:PORT      address to serve on (default 127.0.0.1:8080); port 0 picks\n"
        "                          a free port; IPv6 as [::1]:8080\n"
        "  --db PATH               SQLite file, created when missing (default gm-server.db)\n"
        "  --max-body BYTES        longest request body accepted (default 65536)\n"
        "  --request-timeout MS    time a client has to send one whole request (default 5000)\n"
        "  --idle-timeout MS       time a kept-alive connection may wait between requests\n"
        "                          (default 5000)\n"
        "  --max-connections N     connections served at once; more wait (default 1024)\n"
        "  --help                  print this text and exit\n"
        "\n"
        "Flags may also be written --flag=value. Once serving, prints one line to stdout:\n"
        "\"listening on http://HOST:PORT\".";

    // Flags as "--name value" or "--name=value"; throws std::invalid_argument
    // saying what is wrong.
    static ServerOptions Parse(std::span<const std::string_view> arguments);
};

}  // namespace GmServer
