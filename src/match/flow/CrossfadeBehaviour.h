#pragma once

#include <functional>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/routines/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Image.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Behaviours {

// A full-screen cover that hides the switch from one level to the next: it
// fades in to the image's authored colour and out to the same colour with no
// alpha. The object is hidden except while it fades or covers the screen; the
// fade out waits until what was set up behind the cover has been drawn once.
class CrossfadeBehaviour : public Engine::Component {
public:
    using Callback = std::function<void()>;

    static Engine::FieldList<CrossfadeBehaviour> Fields();

    // The one live crossfade; empty before one has woken.
    static CrossfadeBehaviour* Instance();

    float CrossfadeIn = 0.3f;
    float CrossfadeOut = 0.3f;

    Engine::Ui::Image* Image();
    void BeginTransition(Callback transitionActiveCallback);
    void EndTransition(Callback transitionCompleteCallback);

protected:
    void OnWake() override;

private:
    // Finishes a fade that still runs, so that its callback is not lost.
    void CompleteRunningFade();
    // Starts the paused fade out once the frame after this one has been drawn.
    static Engine::Routine ClearAfterNextFrame(Engine::TweenHandle fade);

    Engine::Handle<Engine::Ui::Image> _image;
    glm::vec4 _openColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 _closeColor{0.0f};
    bool _triggered = false;
    Engine::TweenHandle _fade;
};

}  // namespace Game::Scripts::Behaviours
