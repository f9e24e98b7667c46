#pragma once

#include <string>

#include "player_state/jexstats/BaseStat.h"

namespace Plugins::JexStats {

// A text stat, and the base of the collection and object stats, whose Current holds the
// JSON text of their collection or model (the text that is stored).
class StringStat : public BaseStat {
public:
    explicit StringStat(std::string current) : Current(std::move(current)) {}

    const StatType& GetStatType() const override { return StatType::Of<std::string>(); }
    // Takes stored text in place of the current value, keeping this object (and its
    // listeners). Nothing for a plain text stat, which the store replaces instead.
    virtual void Reconstruct(const std::string& value);

    std::string Current;

protected:
    std::any GetBoxed(const StatType& type) override;
    bool SetBoxed(const StatType& type, std::any value) override;
};

}  // namespace Plugins::JexStats
