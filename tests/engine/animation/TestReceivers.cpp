/*
 * Turns animation callbacks into lines of text in one shared journal, so a test can compare what
 * ran and in what order. The constants below register the receiver, its event methods, the state
 * behaviour and the journal's reset during static initialisation. Each event method writes its
 * line first and only then may switch the animator off.
 */
#include "TestReceivers.h"

#include <fmt/format.h>


#include "engine/animation/AnimationEventMethods.h"
#include "engine/animation/Animator.h"
#include "engine/animation/StateBehaviourRegistry.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"

namespace AnimationTest {

namespace {

const bool kReceiver = Engine::ComponentRegistry::Register<HitReceiver>("Test.HitReceiver");
const bool kOnHit = Engine::AnimationEventMethods::Register("OnHit", &HitReceiver::OnHit);
const bool kStep = Engine::AnimationEventMethods::Register("Step", &HitReceiver::Step);
const bool kSay = Engine::AnimationEventMethods::Register("Say", &HitReceiver::Say);
const bool kCount = Engine::AnimationEventMethods::Register("Count", &HitReceiver::Count);
const bool kFlash = Engine::AnimationEventMethods::Register("Flash", &HitReceiver::Flash);
const bool kJournaling = Engine::StateBehaviourRegistry::Register<Journaling>("Test.Journaling");
// The callback goes through the accessor, so the journal is built on first use whatever the order
// of static initialisation.
const bool kTestReceiversReset = Engine::StaticState::RegisterReset([] { Journal().clear(); });

// With the flag set, the receiver's own object must carry an Animator, as the result is
// dereferenced at once.
void AfterEvent(HitReceiver& receiver) {
    if (receiver.disableAnimatorOnEvent) {
        receiver.GetGameObject().GetComponent<Engine::Animator>()->SetEnabled(false);
    }
}

}  // namespace

// Relies on the source tree being in place at run time, since __FILE__ is fixed at compile time.
std::filesystem::path DataRoot() {
    return std::filesystem::path(__FILE__).parent_path() /
           "data";
}

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void HitReceiver::OnHit(HitPoint point) {
    // The enum is journalled as its number, so LeftPunch gives "OnHit:1".
    Journal().push_back(fmt::format("OnHit:{}", static_cast<int>(point)));
    AfterEvent(*this);
}

void HitReceiver::Step() {
    Journal().push_back("Step");
    AfterEvent(*this);
}

void HitReceiver::Say(const std::string& text) {
    Journal().push_back("Say:" + text);
    AfterEvent(*this);
}

void HitReceiver::Count(int n) {
    Journal().push_back(fmt::format("Count:{}", n));
    AfterEvent(*this);
}

void HitReceiver::Flash(Engine::Transform* at) {
    Journal().push_back("Flash:" + at->GetGameObject().Name());
    AfterEvent(*this);
}

Engine::FieldList<Journaling> Journaling::Fields() {
    return Engine::FieldList<Journaling>().Add("_tag", &Journaling::_tag);
}

void Journaling::OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) {
    Journal().push_back(fmt::format("{}enter:{}@{:.2f}", _tag, state.name, state.normalizedTime));
    if (disableOnEnter) {
        animator.SetEnabled(false);
    }
}

void Journaling::OnStateExit(Engine::Animator& /*animator*/,
                             const Engine::AnimatorStateInfo& state) {
    Journal().push_back(fmt::format("{}exit:{}@{:.2f}", _tag, state.name, state.normalizedTime));
}

}  // namespace AnimationTest
