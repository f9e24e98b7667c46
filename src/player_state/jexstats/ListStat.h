#pragma once

#include <string>

#include "player_state/jexstats/CollectionStat.h"
#include "player_state/jexstats/models/ObservableList.h"

namespace Plugins::JexStats {

// A list stat: its collection is an ObservableList, its text {"_list": [...]}. Files
// that instantiate it include the full JSON header.
template <class T>
class ListStat : public CollectionStat<Jexora::Plugins::JexStats::Models::ObservableList<T>> {
public:
    // Empty text, the list's JSON, or a bare JSON array of the items.
    explicit ListStat(const std::string& current = {})
        : CollectionStat<Jexora::Plugins::JexStats::Models::ObservableList<T>>(Wrapped(current),
                                                                               "ObservableList") {}

private:
    static std::string Wrapped(const std::string& current) {
        if (current.empty() || current.find("_list") != std::string::npos) {
            return current;
        }
        return "{\"_list\" : " + current + "}";
    }
};

}  // namespace Plugins::JexStats
