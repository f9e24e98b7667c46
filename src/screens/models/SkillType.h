#pragma once

#include "engine/assets/EnumNames.h"

namespace Game::Scripts::Models {

// The seven moves. The names double as the fighters' animation trigger names.
enum class SkillType : int {
    SpinMaster = 0,
    Capoeira = 1,
    PunchMachine = 2,
    FlyingChick = 3,
    BillBong = 4,
    Chokeslam = 5,
    LastRide = 6,
};

}  // namespace Game::Scripts::Models

template <>
struct Engine::EnumNames<Game::Scripts::Models::SkillType> {
    using S = Game::Scripts::Models::SkillType;
    static constexpr EnumName<S> Names[] = {
        {S::SpinMaster, "SpinMaster"},     {S::Capoeira, "Capoeira"},
        {S::PunchMachine, "PunchMachine"}, {S::FlyingChick, "FlyingChick"},
        {S::BillBong, "BillBong"},         {S::Chokeslam, "Chokeslam"},
        {S::LastRide, "LastRide"}};
};
