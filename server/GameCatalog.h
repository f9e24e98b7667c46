#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string_view>

#include "GameConfig.h"

namespace GmServer {

// The games this service answers for, read once from the games file.
class GameCatalog {
public:
    // Throws std::runtime_error naming the file, the game and the member at fault.
    static GameCatalog Load(const std::filesystem::path& file);
    static GameCatalog Parse(std::string_view jsonText);

    // nullptr for a game id the file does not list.
    const GameConfig* Find(std::int64_t gameId) const;
    std::size_t Size() const { return _games.size(); }

private:
    std::map<std::int64_t, GameConfig> _games;
};

}  // namespace GmServer
