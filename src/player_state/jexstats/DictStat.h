#pragma once

#include <string>

#include "player_state/jexstats/CollectionStat.h"
#include "player_state/jexstats/models/ObservableDict.h"

namespace Plugins::JexStats {

// A dictionary stat: its collection is an ObservableDict, its text {"_keys", "_values"}.
// Files that instantiate it include the full JSON header.
template <class TKey, class TValue>
class DictStat
    : public CollectionStat<Jexora::Plugins::JexStats::Models::ObservableDict<TKey, TValue>> {
public:
    // Empty text or the dictionary's JSON.
    explicit DictStat(const std::string& current = {})
        : CollectionStat<Jexora::Plugins::JexStats::Models::ObservableDict<TKey, TValue>>(
              current, "ObservableDict") {}
};

}  // namespace Plugins::JexStats
