#include "match/feedback/BodyFallWatch.h"

#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "match/fighters/CharacterAnimator.h"

namespace Game::Scripts::Behaviours {

namespace {

Engine::Transform* FindByName(Engine::Transform& root, const std::string& name) {
    if (root.GetGameObject().Name() == name) {
        return &root;
    }
    for (Engine::Transform* child : root.Children()) {
        if (Engine::Transform* found = FindByName(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

void BodyFallWatch::OnUpdate() {
    std::erase_if(_bodies, [](const Body& body) { return !body.fighter || !body.pelvis; });
    // A level brings both fighters in one asset: look for them only while none is
    // tracked, not through the whole scene every frame.
    if (_bodies.empty()) {
        for (CharacterAnimator* fighter :
             Engine::Scene::Current().FindObjectsOfType<CharacterAnimator>()) {
            Track(*fighter);
        }
    }
    for (Body& body : _bodies) {
        const float height = body.pelvis->Position().y - body.floor;
        if (!body.down && height < DownHeight) {
            body.down = true;
            Engine::Audio::Sound::Play(Engine::Audio::SoundId::BodyFall);
        } else if (body.down && height > UpHeight) {
            body.down = false;
        }
    }
}

void BodyFallWatch::Track(CharacterAnimator& fighter) {
    Engine::Transform& model = fighter.GetGameObject().GetTransform();
    Engine::Transform* pelvis = FindByName(model, PelvisName);
    if (pelvis == nullptr) {
        return;
    }
    // First seen standing: the model's own origin is its feet on the floor.
    _bodies.push_back({Engine::Handle<CharacterAnimator>(&fighter),
                       Engine::Handle<Engine::Transform>(pelvis), model.Position().y, false});
}

}  // namespace Game::Scripts::Behaviours
