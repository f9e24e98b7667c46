#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/routines/Routine.h"
#include "match/flow/ConfettiBatch.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Behaviours {

// Bursts of confetti for a win: every enabled one plays its batches in order
// when Launch is called.
class ConfettiBehaviour : public Engine::Component {
public:
    // Delays at or below this play at once.
    static constexpr float NoDelay = 0.01f;

    static Engine::FieldList<ConfettiBehaviour> Fields();

    static Engine::Event<> LaunchBegin;
    static Engine::Event<> LaunchEnd;

    static void Launch();
    static bool SceneHasConfetti() { return !LaunchBegin.Empty(); }

    bool IsLaunching() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLaunch();
    void StopSequence();
    Engine::Routine Sequence();

    std::vector<Models::ConfettiBatch> _batches;
    float _delayAfterSequence = 0.0f;
    // The engine's id of the sequence that runs; 0 for none.
    uint64_t _confettiRoutine = 0;
};

}  // namespace Game::Scripts::Behaviours
