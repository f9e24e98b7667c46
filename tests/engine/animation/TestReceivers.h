#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/assets/EnumNames.h"
#include "engine/assets/FieldList.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

// Receivers of clip events and state callbacks that only the animation tests
// use, registered in TestReceivers.cpp. Both write into one journal, so a test
// sees callbacks and events in the order they came.
namespace AnimationTest {

std::filesystem::path DataRoot();
std::vector<std::string>& Journal();

enum class HitPoint { RightPunch, LeftPunch, RightKick };

// Clip events: "OnHit" (a HitPoint), "Step" (nothing), "Say" (a text), "Count"
// (an int), "Flash" (an object of the model).
class HitReceiver : public Engine::Component {
public:
    void OnHit(HitPoint point);
    void Step();
    void Say(const std::string& text);
    void Count(int n);
    void Flash(Engine::Transform* at);

    // Set by a test: the next event disables the component's Animator.
    bool disableAnimatorOnEvent = false;
};

// A state behaviour that journals "enter:<state>@<normalised time>" and "exit:...".
class Journaling : public Engine::StateMachineBehaviour {
public:
    static Engine::FieldList<Journaling> Fields();

    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;

    // Prefix of the journal lines, from the file.
    std::string _tag;
    // Set by a test: the callback disables the animator.
    bool disableOnEnter = false;
};

}  // namespace AnimationTest

namespace Engine {

template <>
struct EnumNames<AnimationTest::HitPoint> {
    static constexpr EnumName<AnimationTest::HitPoint> Names[] = {
        {AnimationTest::HitPoint::RightPunch, "RightPunch"},
        {AnimationTest::HitPoint::LeftPunch, "LeftPunch"},
        {AnimationTest::HitPoint::RightKick, "RightKick"}};
};

}  // namespace Engine
