/*
 * Picks the database by the prefix of its location, and assigns devices to A/B groups by hash.
 */
#include "Storage.h"

#include "PostgresStorage.h"
#include "SqliteStorage.h"

namespace GmServer {

std::unique_ptr<Storage> Storage::Open(const std::string& location, std::size_t connections) {
    if (location.starts_with("postgresql://") || location.starts_with("postgres://")) {
        return std::make_unique<PostgresStorage>(location, connections);
    }
    return std::make_unique<SqliteStorage>(location);
}

std::int64_t AbGroupOf(std::int64_t gameId, std::string_view deviceId, std::int64_t groupCount) {
    // FNV-1a: the same on every machine and in every build, unlike std::hash.
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    // Shifting takes the lowest byte first whatever the machine's byte order, which keeps the hash
    // the same everywhere.
    for (int shift = 0; shift < 64; shift += 8) {
        mix(static_cast<unsigned char>(static_cast<std::uint64_t>(gameId) >> shift));
    }
    for (const char c : deviceId) {
        mix(static_cast<unsigned char>(c));
    }
    // groupCount must be above 0. With 3, the remainders 0 to 2 become groups 1 to 3.
    return static_cast<std::int64_t>(hash % static_cast<std::uint64_t>(groupCount)) + 1;
}

}  // namespace GmServer
