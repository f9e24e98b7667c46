#pragma once

namespace Engine {

class Animator;
struct AnimatorStateInfo;

// Hangs on a state of an animator's state machine and hears when the machine
// enters and leaves that state. Attach one in code (Animator::AddStateBehaviour)
// or in the state machine file (register the type with StateBehaviourRegistry).
// Each animator has its own instances.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;

    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
};

}  // namespace Engine
