#pragma once

#include <concepts>
#include <string>

#include "player_state/jexstats/StatJson.h"

namespace Jexora::Plugins::JexStats::Models {

// Tells items equal to one probe: by the type's own == where it has one, else by their
// JSON text (model types usually have no ==). The probe's text is made once, so a search
// through a collection serialises each item once.
template <class T>
class SameValue {
public:
    explicit SameValue(const T& probe) : _probe(probe) {
        if constexpr (!std::equality_comparable<T>) {
            _probeText = ::Plugins::JexStats::StatJson::Serialize(probe);
        }
    }

    bool operator()(const T& item) const {
        if (&item == &_probe) {
            return true;
        }
        if constexpr (std::equality_comparable<T>) {
            return item == _probe;
        } else {
            return ::Plugins::JexStats::StatJson::Serialize(item) == _probeText;
        }
    }

private:
    const T& _probe;
    std::string _probeText;
};

}  // namespace Jexora::Plugins::JexStats::Models
