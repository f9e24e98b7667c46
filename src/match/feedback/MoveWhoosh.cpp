/*
 * Chooses the sound id for a move with a plain switch; it plays nothing and keeps no state.
 */
#include "match/feedback/MoveWhoosh.h"

namespace Game::Scripts::Behaviours {

Engine::Audio::SoundId MoveWhoosh(Models::SkillType move) {
    using Engine::Audio::SoundId;
    using Models::SkillType;
    switch (move) {
        case SkillType::SpinMaster:
            return SoundId::WhooshSpin;
        case SkillType::Capoeira:
            return SoundId::WhooshSweep;
        case SkillType::PunchMachine:
            return SoundId::WhooshJab;
        case SkillType::FlyingChick:
            return SoundId::WhooshLeap;
        case SkillType::BillBong:
            return SoundId::WhooshSwing;
        case SkillType::Chokeslam:
            return SoundId::WhooshLift;
        // LastRide leaves the switch for the final return, which also gives a value outside the
        // enum a defined result. Without a default, compilers can warn about an unhandled new
        // move.
        case SkillType::LastRide:
            break;
    }
    return SoundId::WhooshRide;
}

}  // namespace Game::Scripts::Behaviours
