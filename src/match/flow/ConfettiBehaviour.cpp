/*
 * Plays the confetti of a scene through one static event. Each component that is enabled listens
 * to LaunchBegin, so Launch reaches them together, and each then runs its own routine over its
 * batches. A launch during a running sequence stops that one and starts again from the first
 * batch. LaunchEnd is raised once per component whose sequence reaches its end.
 */
#include "match/flow/ConfettiBehaviour.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/StaticState.h"
#include "engine/runtime/Runtime.h"
#include "engine/routines/RoutineHost.h"
#include "engine/routines/Waits.h"

namespace Game::Scripts::Behaviours {

Engine::Event<> ConfettiBehaviour::LaunchBegin;
Engine::Event<> ConfettiBehaviour::LaunchEnd;

namespace {
const bool kConfettiBehaviourReset = Engine::StaticState::RegisterReset([] {
    ConfettiBehaviour::LaunchBegin.Clear();
    ConfettiBehaviour::LaunchEnd.Clear();
});
}  // namespace

void ConfettiBehaviour::Launch() {
    if (SceneHasConfetti()) {
        LaunchBegin.Invoke();
    }
}

bool ConfettiBehaviour::IsLaunching() const {
    return _confettiRoutine != 0 &&
           Engine::Runtime::Current().Routines().IsRunning(_confettiRoutine);
}

void ConfettiBehaviour::OnEnable() {
    LaunchBegin.Add({this, &ConfettiBehaviour::OnLaunch});
}

void ConfettiBehaviour::OnDisable() {
    LaunchBegin.Remove({this, &ConfettiBehaviour::OnLaunch});
    _confettiRoutine = 0;
}

void ConfettiBehaviour::StopSequence() {
    if (IsLaunching()) {
        Engine::Runtime::Current().Routines().Stop(_confettiRoutine);
    }
    _confettiRoutine = 0;
}

// Stopping first keeps one sequence per component; two at once would restart each other's particle
// systems. The new id replaces the one StopSequence cleared.
void ConfettiBehaviour::OnLaunch() {
    StopSequence();
    _confettiRoutine = Engine::Runtime::Current().Routines().Start(Sequence(), this);
}

Engine::Routine ConfettiBehaviour::Sequence() {
    for (const Models::ConfettiBatch& batch : _batches) {
        // A batch with a delay of 0.01 or less starts in the same step as the one before it; 0.5
        // waits half a second after it.
        if (batch.Delay > NoDelay) {
            co_yield Engine::WaitSeconds(batch.Delay);
        }
        for (const Engine::Handle<Engine::ParticleSystem>& confetti : batch.Confettis) {
            if (confetti) {
                // Stop and Clear come before Play so that a repeated launch begins from an empty
                // system, not on top of old particles.
                confetti->Stop();
                confetti->Clear();
                confetti->Play();
            }
        }
    }
    if (_delayAfterSequence > NoDelay) {
        co_yield Engine::WaitSeconds(_delayAfterSequence);
    }
    LaunchEnd.Invoke();
}

Engine::FieldList<ConfettiBehaviour> ConfettiBehaviour::Fields() {
    return Engine::FieldList<ConfettiBehaviour>()
        .Add("_batches", &ConfettiBehaviour::_batches)
        .Add("_delayAfterSequence", &ConfettiBehaviour::_delayAfterSequence);
}

namespace {
const bool kConfettiBehaviourRegistered =
    Engine::ComponentRegistry::Register<ConfettiBehaviour>("ConfettiBehaviour");
}  // namespace

}  // namespace Game::Scripts::Behaviours
