#pragma once

#include <cstdint>
#include <span>

#include <fmt/format.h>

#include "StorageError.h"

namespace GmServer {

// One step of a store's schema: it takes a database from the version before to
// its own. Each store lists the same steps in its own database's words; a new
// step goes at the end of both lists.
struct Migration {
    int version;
    const char* sql;
};

// Runs, through `execute`, the steps after the database's `version`, and returns
// the version it is at then. A database newer than the last step is refused: this
// gm-server would misread its tables.
template <typename Execute>
int Migrate(std::int64_t version, std::span<const Migration> steps, Execute execute) {
    const int latest = steps.back().version;
    if (version > latest) {
        throw StorageError(
            fmt::format("schema version {} is newer than this gm-server's {}", version, latest));
    }
    for (const Migration& step : steps) {
        if (step.version > version) {
            execute(step.sql);
        }
    }
    return latest;
}

}  // namespace GmServer
