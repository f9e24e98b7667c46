#pragma once

#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "foundation/utils/SingletonBehaviour.h"
#include "match/utility/tutorials/TutorialBase.h"
#include "match/utility/tutorials/TutorialDictionary.h"
#include "match/utility/tutorials/TutorialType.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Utility::Tutorials {

// Owns one hint per kind, plays at most one at a time and reports when it is done.
class TutorialController : public BrixelUtils::SingletonBehaviour<TutorialController> {
public:
    using Action = std::function<void()>;

    static Engine::FieldList<TutorialController> Fields();

    void Play(TutorialType type, Action onComplete = {}, const std::string& text = "",
              float speedMultiplier = 1.0f);
    void StopActiveTutorial();

    // The hint that plays now; empty when idle.
    TutorialBase* ActiveTutorial() const { return _activeTutorial.Get(); }

protected:
    void OnAwake() override {}

private:
    TutorialDictionary _tutorialDictionary;
    Engine::Handle<TutorialBase> _activeTutorial;
};

}  // namespace Game::Scripts::Utility::Tutorials
