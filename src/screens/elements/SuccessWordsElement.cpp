/*
 * Plays one random word in three steps: it grows from nothing, stays and shrinks back, after which
 * the text is disabled again. The shrink is created only when the growth completes, and its handle
 * is kept so that the next shot can stop it. With the header's times a shot lasts 0.5 + 1 + 0.5 =
 * 2 seconds.
 */
#include "screens/elements/SuccessWordsElement.h"

#include <glm/vec3.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/random/Random.h"
#include "engine/tween/Tween.h"

namespace Game::Scripts::Views::Elements {

void SuccessWordsElement::OnFirstFrame() {
    if (_successWord) {
        _successWord->SetEnabled(false);
    }
}

void SuccessWordsElement::ShootRandomWord(std::function<void()> onStartAction,
                                          std::function<void()> onCompleteAction) {
    // Without a text or without words, neither callback runs.
    if (!_successWord || _successWords.empty()) {
        return;
    }
    Engine::Transform& word = _successWord->GetTransform();
    // The size itself is the bound, so this relies on the draw leaving it out: five words give 0
    // to 4.
    const auto index =
        static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(_successWords.size())));
    _successWord->SetText(_successWords[index]);
    _successWord->SetEnabled(true);
    word.SetLocalScale(glm::vec3(0.0f));

    // A shrink left over from the last shot would pull the new word down to zero and disable it.
    _successWordTween.Kill();
    Engine::Tween::Kill(&word);

    // The tween can outlive the component, so its callback asks a handle instead of using this.
    Engine::Handle<SuccessWordsElement> self(this);
    Engine::Tween::Scale(word, glm::vec3(1.0f), ScaleTime)
        .SetEase(Engine::Ease::OutBack)
        .OnStart([onStartAction] {
            if (onStartAction) {
                onStartAction();
            }
        })
        .OnComplete([self, onCompleteAction] {
            if (!self || !self->_successWord) {
                return;
            }
            // A handle of its own, so the last step no longer needs the component.
            Engine::Handle<Engine::Ui::Text> text = self->_successWord;
            self->_successWordTween =
                Engine::Tween::Scale(text->GetTransform(), glm::vec3(0.0f), ScaleTime)
                    .SetEase(Engine::Ease::InBack)
                    .SetDelay(StayTime)
                    .OnComplete([text, onCompleteAction] {
                        if (onCompleteAction) {
                            onCompleteAction();
                        }
                        // Asked after the callback, which may have destroyed the text.
                        if (text) {
                            text->SetEnabled(false);
                        }
                    });
        });
}

Engine::FieldList<SuccessWordsElement> SuccessWordsElement::Fields() {
    return Engine::FieldList<SuccessWordsElement>()
        .Add("_successWord", &SuccessWordsElement::_successWord)
        .Add("_successWords", &SuccessWordsElement::_successWords);
}

namespace {
const bool kSuccessWordsElementRegistered =
    Engine::ComponentRegistry::Register<SuccessWordsElement>("SuccessWordsElement");
}  // namespace

}  // namespace Game::Scripts::Views::Elements
