#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace GmServer {

// The command line of gm-server.
struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::filesystem::path gamesFile;
    std::filesystem::path databaseFile = "gm-server.db";
    std::size_t maxBodyBytes = 64 * 1024;

    static constexpr std::string_view Usage =
        "usage: gm-server --games PATH [--listen HOST:PORT] [--db PATH] [--max-body BYTES]";

    // Flags as "--name value" or "--name=value"; throws std::invalid_argument
    // saying what is wrong.
    static ServerOptions Parse(std::span<const std::string_view> arguments);
};

}  // namespace GmServer
