#pragma once

#include <memory>

#include "player_state/jexstats/PlayerStats.h"
#include "support/EngineFixture.h"

namespace PlayerStateTestSupport {

// A running engine with an empty data directory, and the stat store on top.
class StatsFixture : public TestSupport::EngineFixture {
protected:
    // Hands the table to the store and runs the frame in which its save loop starts.
    void Initialize(const std::shared_ptr<Plugins::JexStats::StatTable>& table) {
        Plugins::JexStats::PlayerStats::Initialize(table);
        RunFrames(2);
    }
};

}  // namespace PlayerStateTestSupport
