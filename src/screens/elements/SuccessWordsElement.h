#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Text.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Views::Elements {

// A word of praise that pops up, stays a second and shrinks away.
class SuccessWordsElement : public Engine::Component {
public:
    static Engine::FieldList<SuccessWordsElement> Fields();

    static constexpr float StayTime = 1.0f;
    static constexpr float ScaleTime = 0.5f;

    // onStartAction when the word starts to grow, onCompleteAction once it has gone.
    void ShootRandomWord(std::function<void()> onStartAction,
                         std::function<void()> onCompleteAction);
    // The words it picks from.
    const std::vector<std::string>& SuccessWords() const { return _successWords; }

protected:
    void OnFirstFrame() override;

private:
    Engine::Handle<Engine::Ui::Text> _successWord;
    std::vector<std::string> _successWords{"Great", "Excellent", "Perfect", "Amazing", "VeryGood"};
    Engine::TweenHandle _successWordTween;
};

}  // namespace Game::Scripts::Views::Elements
