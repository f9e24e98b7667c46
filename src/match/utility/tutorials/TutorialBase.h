#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Utility::Tutorials {

// An on-screen hint: an animated hand with a line of text, shown until the
// player does what it asks. Its object is hidden except while it plays.
class TutorialBase : public Engine::Component {
public:
    using Action = std::function<void()>;

    static Engine::FieldList<TutorialBase> Fields();

    Engine::Handle<Engine::RectTransform> HandImage;
    Engine::Handle<Engine::Ui::Text> Text;
    float SpeedMultiplier = 1.0f;
    // The player has done what the hint asks.
    bool IsClicked = false;

    // Shows the hint until it is done; the empty text keeps the label's own.
    // A speed factor of 2 plays the hand's animation twice as fast.
    virtual void Animate(Action onComplete = {}, const std::string& text = "",
                         float speedMultiplier = 1.0f);
    // Closes the hint at the next frame check.
    virtual void OnFinish();

protected:
    TutorialBase() = default;
    // Seconds of one step of the hand's animation at the stored speed factor.
    float Scaled(float seconds) const;
};

}  // namespace Game::Scripts::Utility::Tutorials
