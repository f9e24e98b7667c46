/*
 * Fades a full-screen image in and out around a level switch and reports each end through a
 * callback. BeginTransition shows the object and raises the cover; EndTransition lowers it and
 * hides the object again. Both share one fade handle and first complete the fade that is still
 * running, so callbacks come in the order of the calls. Fades run on real time, so a changed time
 * scale does not stretch them.
 */
#include "match/flow/CrossfadeBehaviour.h"

#include <utility>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StaticState.h"
#include "engine/log/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/routines/Waits.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TimeBase.h"
#include "engine/tween/Tween.h"

namespace Game::Scripts::Behaviours {

namespace {
Engine::Handle<CrossfadeBehaviour> instance;
const bool kCrossfadeBehaviourReset = Engine::StaticState::RegisterReset([] { instance.Reset(); });
}  // namespace

CrossfadeBehaviour* CrossfadeBehaviour::Instance() {
    return instance.Get();
}

// BeginTransition sets the triggered flag before it activates the object, so a wake caused by that
// activation does not hide the cover again. A second crossfade destroys its own object and leaves
// the first as the instance.
void CrossfadeBehaviour::OnWake() {
    if (!_triggered) {
        GetGameObject().SetActive(false);
    }
    if (instance && instance.Get() != this) {
        GetGameObject().GetScene().Destroy(GetGameObject());
        return;
    }
    instance = this;
}

Engine::Ui::Image* CrossfadeBehaviour::Image() {
    // The authored colour is read only when the image is first fetched. Reading it again later
    // would take a half-faded colour for the open one.
    if (!_image) {
        _image = GetGameObject().GetComponent<Engine::Ui::Image>();
        if (_image) {
            _openColor = _image->Color();
            _closeColor = glm::vec4(_openColor.r, _openColor.g, _openColor.b, 0.0f);
        }
    }
    return _image.Get();
}

void CrossfadeBehaviour::CompleteRunningFade() {
    if (_fade.IsActive()) {
        _fade.Complete();
    }
    // The callback run by Complete belongs to the old fade; the handle is emptied so that the
    // caller can store its own.
    _fade = Engine::TweenHandle();
}

void CrossfadeBehaviour::BeginTransition(Callback transitionActiveCallback) {
    Engine::Log::Info("Begin TRANSITION");
    Engine::Ui::Image* image = Image();
    // This has to come before the object is activated: completing an earlier fade out runs its
    // hide step, which deactivates the object.
    CompleteRunningFade();
    _triggered = true;
    GetGameObject().SetActive(true);
    if (image == nullptr) {
        // Without its cover the fade has nothing to show; the flow still goes on.
        if (transitionActiveCallback) {
            transitionActiveCallback();
        }
        return;
    }
    image->SetColor(_closeColor);
    // The tween's functions hold a handle instead of the raw pointer, so they can tell when the
    // image is gone.
    Engine::Handle<Engine::Ui::Image> cover = image;
    _fade =
        Engine::Tween::To<glm::vec4>([cover] { return cover ? cover->Color() : glm::vec4(0.0f); },
                                     [cover](glm::vec4 color) {
                                         if (cover) {
                                             cover->SetColor(color);
                                         }
                                     },
                                     _openColor, CrossfadeIn)
            .SetEase(Engine::Ease::Linear)
            .SetTimeBase(Engine::TimeBase::Real)
            .SetLink(*image)
            .OnComplete([callback = std::move(transitionActiveCallback)] {
                if (callback) {
                    callback();
                }
            });
}

void CrossfadeBehaviour::EndTransition(Callback transitionCompleteCallback) {
    Engine::Log::Info("End TRANSITION");
    Engine::Ui::Image* image = Image();
    CompleteRunningFade();
    Engine::Handle<CrossfadeBehaviour> self = this;
    // Shared by the immediate and the faded way out. The callback runs even if the crossfade
    // itself is gone by then, so the flow that waits for it goes on.
    auto hide = [self, callback = std::move(transitionCompleteCallback)] {
        if (self) {
            // The last frame's step may stop short of the end; leave it exactly clear.
            if (self->_image) {
                self->_image->SetColor(self->_closeColor);
            }
            self->GetGameObject().SetActive(false);
        }
        if (callback) {
            callback();
        }
    };
    // With no image, or one already clear, there is nothing to fade, and the callback runs inside
    // this call.
    if (image == nullptr || image->Color().a <= 0.0f) {
        hide();
        return;
    }
    Engine::Handle<Engine::Ui::Image> cover = image;
    // The duration shrinks with the alpha that is left, which keeps the speed of the fade the
    // same: with CrossfadeOut at 0.3 and an alpha of 0.5 it takes 0.15 seconds.
    _fade =
        Engine::Tween::To<glm::vec4>([cover] { return cover ? cover->Color() : glm::vec4(0.0f); },
                                     [cover](glm::vec4 color) {
                                         if (cover) {
                                             cover->SetColor(color);
                                         }
                                     },
                                     _closeColor, CrossfadeOut * image->Color().a)
            .SetEase(Engine::Ease::Linear)
            .SetTimeBase(Engine::TimeBase::Real)
            .SetLink(*image)
            .OnComplete(std::move(hide));
    // What was set up behind the cover in this frame is drawn for the first time in
    // the next one (its first-frame hooks run there): the cover clears only after that.
    _fade.Pause();
    Engine::Runtime::Current().Routines().Start(ClearAfterNextFrame(_fade), this);
}

Engine::Routine CrossfadeBehaviour::ClearAfterNextFrame(Engine::TweenHandle fade) {
    // The first wait leaves the current frame, the second lasts until the end of the next one.
    co_yield nullptr;
    co_yield Engine::WaitEndOfFrame{};
    // Another transition may have completed this fade during the waits; the routine keeps its own
    // copy of the handle, so it does not start a newer fade by mistake.
    if (fade.IsActive()) {
        fade.Play();
    }
}

Engine::FieldList<CrossfadeBehaviour> CrossfadeBehaviour::Fields() {
    return Engine::FieldList<CrossfadeBehaviour>()
        .Add("CrossfadeIn", &CrossfadeBehaviour::CrossfadeIn)
        .Add("CrossfadeOut", &CrossfadeBehaviour::CrossfadeOut);
}

namespace {
const bool kCrossfadeBehaviourRegistered =
    Engine::ComponentRegistry::Register<CrossfadeBehaviour>("CrossfadeBehaviour");
}  // namespace

}  // namespace Game::Scripts::Behaviours
