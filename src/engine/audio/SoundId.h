#pragma once

#include <cstddef>
#include <string_view>

namespace Engine::Audio {

// Every sound the game makes. Blows come by weight; each move has a whoosh of its
// own character (spin, sweep, jab, leap, swing, lift, ride).
enum class SoundId {
    PunchLight,
    PunchMedium,
    PunchFinishing,
    KickLight,
    KickMedium,
    KickFinishing,
    WhooshSpin,
    WhooshSweep,
    WhooshJab,
    WhooshLeap,
    WhooshSwing,
    WhooshLift,
    WhooshRide,
    BodyFall,
    GaugeTick,
    GaugeStop,
    ButtonTap,
    CoinClink,
    CounterRoll,
    VictorySting,
    DefeatSting,
    ArenaBed,
};

inline constexpr size_t SoundCount = static_cast<size_t>(SoundId::ArenaBed) + 1;

std::string_view SoundName(SoundId id);

}  // namespace Engine::Audio
