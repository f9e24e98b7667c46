// Stored texts of the collection and object stats, as the store hands them back: each
// either loads, and then its own text loads again to the same value, or is refused with
// ArgumentException (which the store sets aside). Items beyond the range of their type
// must be refused too, not converted.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/json/Json.h"
#include "foundation/utils/ArgumentException.h"
#include "fuzz/FuzzQuiet.h"
#include "player_state/jexstats/DictStat.h"
#include "player_state/jexstats/ListStat.h"
#include "player_state/jexstats/ObjectStat.h"
#include "player_state/jexstats/models/IObservableModel.h"
#include "player_state/jexstats/models/ObservableDict.h"
#include "player_state/jexstats/models/ObservableList.h"

namespace {

using namespace Plugins::JexStats;

struct Badge : Jexora::Plugins::JexStats::Models::IObservableModel {
    std::string name;
    int level = 0;
    double weight = 0.0;
};

void to_json(Engine::Json& json, const Badge& badge) {
    json = {{"name", badge.name}, {"level", badge.level}, {"weight", badge.weight}};
}
// Written as game code should: a level that is no int is refused, not converted.
void from_json(const Engine::Json& json, Badge& badge) {
    const Engine::Json& level = json.at("level");
    if (!level.is_number_integer() || level.get<double>() < INT32_MIN ||
        level.get<double>() > INT32_MAX) {
        throw std::invalid_argument("level is no int");
    }
    badge.name = json.at("name").get<std::string>();
    badge.level = static_cast<int>(level.get<int64_t>());
    badge.weight = json.at("weight").get<double>();
}

// Loads the text into a stat of that kind; what loads must load again from its own text
// and be set back to it without a change.
template <class Stat>
void Load(const std::string& text) {
    try {
        Stat stat(text);
        Stat again(stat.Current);
        if (again.Current != stat.Current) {
            __builtin_trap();
        }
        stat.Reconstruct(text);
        (void)stat.template Set<std::string>(text);
    } catch (const BrixelUtils::ArgumentException&) {
        // Refused: the store sets the text aside.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::SilenceLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Load<ListStat<int>>(text);
    Load<ListStat<std::string>>(text);
    Load<ListStat<Badge>>(text);
    Load<DictStat<std::string, int>>(text);
    Load<DictStat<int, std::string>>(text);
    Load<DictStat<std::string, Badge>>(text);
    Load<ObjectStat<Badge>>(text);
    return 0;
}
