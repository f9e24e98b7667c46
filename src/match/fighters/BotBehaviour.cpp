/*
 * Supplies the bot's choice of move: ChooseRandomSkill schedules a delayed draw and returns at
 * once, and the result arrives later through the static SkillTypeSelected event. Listeners must
 * therefore be subscribed before the delay is up.
 */
#include "match/fighters/BotBehaviour.h"

#include <array>

#include "engine/assets/FieldCodec.h"
#include "engine/core/StaticState.h"
#include "engine/random/Random.h"
#include "foundation/coroutine/CoroutineController.h"

namespace Game::Scripts::Behaviours {

Engine::Event<Models::SkillType> BotBehaviour::SkillTypeSelected;

namespace {

const bool kBotBehaviourRegistered =
    Engine::ComponentRegistry::Register<BotBehaviour>("BotBehaviour");
const bool kBotBehaviourReset =
    Engine::StaticState::RegisterReset([] { BotBehaviour::SkillTypeSelected.Clear(); });

}  // namespace

Engine::FieldList<BotBehaviour> BotBehaviour::Fields() {
    return Engine::FieldList<BotBehaviour>().Include(CharacterBehaviour::Fields());
}

void BotBehaviour::ChooseRandomSkill() {
    // The callback captures nothing and uses only static members, so it does not depend on this
    // bot still being alive when the delay ends.
    BrixelCoroutine::CoroutineController::DoAfterGivenTime(ChoiceDelayInSeconds, [] {
        using Models::SkillType;
        constexpr std::array<SkillType, 7> values = {
            SkillType::SpinMaster,  SkillType::Capoeira, SkillType::PunchMachine,
            SkillType::FlyingChick, SkillType::BillBong, SkillType::Chokeslam,
            SkillType::LastRide};
        // The bound follows the array's size: valid indexes are 0 to 6, and 7 itself must not be
        // drawn.
        const int index = Engine::Random::Range(0, static_cast<int>(values.size()));
        SkillTypeSelected.Invoke(values[static_cast<size_t>(index)]);
    });
}

bool BotBehaviour::IsPlayerFighter() const {
    return false;
}

}  // namespace Game::Scripts::Behaviours
