/*
 * Looks up a hint by its kind, starts it and remembers it until its completion callback runs. The
 * handle to the active hint is the state that orders the calls: while it is set, Play refuses
 * further requests and StopActiveTutorial has something to stop. Stopping does not clear the
 * handle; the callback given to Animate does.
 */
#include "match/utility/tutorials/TutorialController.h"

#include <string_view>
#include <utility>

#include "engine/assets/FieldCodec.h"
#include "engine/log/Log.h"
#include "foundation/utils/SerializableDictionaryFields.h"

namespace Game::Scripts::Utility::Tutorials {

namespace {

const bool kTutorialControllerRegistered =
    Engine::ComponentRegistry::Register<TutorialController>("TutorialController");

// The type's name, or its number for a value outside the enum.
std::string TypeText(TutorialType type) {
    for (const auto& entry : Engine::EnumNames<TutorialType>::Names) {
        if (entry.value == type) {
            return std::string(entry.name);
        }
    }
    return std::to_string(static_cast<int>(type));
}

}  // namespace

Engine::FieldList<TutorialController> TutorialController::Fields() {
    return Engine::FieldList<TutorialController>().Add("_tutorialDictionary",
                                                       &TutorialController::_tutorialDictionary);
}

void TutorialController::Play(TutorialType type, Action onComplete, const std::string& text,
                              float speedMultiplier) {
    if (_activeTutorial) {
        Engine::Log::Error("There is a tutorial which is currently running!");
        return;
    }
    const Engine::Handle<TutorialBase>* entry = _tutorialDictionary.TryGetValue(type);
    // A kind may have no entry or an entry with an empty handle; both are refused before any state
    // changes.
    if (entry == nullptr || !*entry) {
        Engine::Log::Error("There is not a tutorial with type: " + TypeText(type));
        return;
    }
    // Set before Animate, so a callback that runs during that call still clears it.
    _activeTutorial = *entry;
    Engine::Handle<TutorialController> self(this);
    _activeTutorial->Animate(
        [self, onComplete = std::move(onComplete)] {
            // Cleared before onComplete runs, so onComplete can start the next hint without being
            // refused.
            if (self) {
                self->_activeTutorial.Reset();
            }
            if (onComplete) {
                onComplete();
            }
        },
        text, speedMultiplier);
}

void TutorialController::StopActiveTutorial() {
    if (!_activeTutorial) {
        Engine::Log::Warning("There is not an active tutorial!");
        return;
    }
    _activeTutorial->OnFinish();
}

}  // namespace Game::Scripts::Utility::Tutorials
