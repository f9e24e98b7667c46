#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace GmServer {

// Players found in the game they belong to: a player never changes game, so
// what was found once need not be asked again. Bounded: when full it starts
// over, and the database answers again.
class KnownPlayers {
public:
    static constexpr std::size_t MaxEntries = 1 << 20;

    bool Has(std::int64_t playerId, std::int64_t gameId) const {
        std::shared_lock lock(_mutex);
        const auto found = _games.find(playerId);
        return found != _games.end() && found->second == gameId;
    }

    void Add(std::int64_t playerId, std::int64_t gameId) {
        std::lock_guard lock(_mutex);
        if (_games.size() >= MaxEntries) {
            _games.clear();
        }
        _games.emplace(playerId, gameId);
    }

private:
    mutable std::shared_mutex _mutex;
    std::unordered_map<std::int64_t, std::int64_t> _games;
};

}  // namespace GmServer
