/*
 * Gives a sound id its text name, using the id's value as an index.
 */
#include "engine/audio/SoundId.h"

#include <array>

namespace Engine::Audio {

std::string_view SoundName(SoundId id) {
    // Must follow the order of the enum. A forgotten last name would still compile and leave an
    // empty string.
    static constexpr std::array<std::string_view, SoundCount> names{
        "PunchLight",  "PunchMedium", "PunchFinishing", "KickLight",    "KickMedium",
        "KickFinishing", "WhooshSpin", "WhooshSweep",   "WhooshJab",    "WhooshLeap",
        "WhooshSwing", "WhooshLift",  "WhooshRide",     "BodyFall",     "GaugeTick",
        "GaugeStop",   "ButtonTap",   "CoinClink",      "CounterRoll",  "VictorySting",
        "DefeatSting", "ArenaBed"};
    const auto index = static_cast<size_t>(id);
    // A value outside the enum gives "?".
    return index < names.size() ? names[index] : "?";
}

}  // namespace Engine::Audio
