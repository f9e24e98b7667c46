/*
 * Each landed blow arrives through the static BlowLanded event and is answered with a sound chosen
 * by weight and limb, then, if vibration is on, with a rumble. Attach must run before the first
 * blow, and again after a static-state reset, which clears that event.
 */
#include "match/feedback/BlowFeedback.h"

#include "engine/audio/Sound.h"
#include "engine/core/Scene.h"
#include "engine/haptics/Rumble.h"
#include "match/fighters/PlayerBehaviour.h"
#include "player_state/game/PlayerData.h"
#include "player_state/game/StatKeys.h"
#include "player_state/jexstats/PlayerStats.h"

namespace Game::Scripts::Behaviours {

namespace {

using Engine::Audio::SoundId;
using Weight = HitImpacts::Weight;

SoundId BlowSound(Weight weight, bool kick) {
    switch (weight) {
        case Weight::Light:
            return kick ? SoundId::KickLight : SoundId::PunchLight;
        case Weight::Medium:
            return kick ? SoundId::KickMedium : SoundId::PunchMedium;
        // Finishing shares the return below the switch, which also covers a value outside the
        // enum.
        case Weight::Finishing:
            break;
    }
    return kick ? SoundId::KickFinishing : SoundId::PunchFinishing;
}

}  // namespace

void BlowFeedback::Attach() {
    CharacterAnimator::BlowLanded.Add(&BlowFeedback::OnBlowLanded);
}

void BlowFeedback::OnBlowLanded(const CharacterAnimator::Blow& blow) {
    Engine::Audio::Sound::Play(BlowSound(blow.weight, blow.kick));
    if (!VibrationOn()) {
        return;
    }
    // The knockout is tested first, so a finishing blow rumbles whoever takes it, and one on the
    // player gives the long rumble alone. Lighter blows on the bot give none.
    if (blow.weight == Weight::Finishing) {
        Engine::Rumble::Play(Knockout.strength, Knockout.milliseconds);
    } else if (IsPlayers(blow.victim)) {
        const RumbleShape& shape = blow.weight == Weight::Medium ? HeavyHitTaken : HitTaken;
        Engine::Rumble::Play(shape.strength, shape.milliseconds);
    }
}

bool BlowFeedback::VibrationOn() {
    // Without the player's stats (a fight on its own) nothing has said yes.
    return Plugins::JexStats::PlayerStats::HasStat(Game::Scripts::Models::StatKeys::Vibration) &&
           Game::Scripts::Models::PlayerData::Instance().Vibration();
}

bool BlowFeedback::IsPlayers(const CharacterAnimator& fighter) {
    const auto* player = Engine::Scene::Current().FindObjectOfType<PlayerBehaviour>();
    return player != nullptr && player->GetCharacterAnimator() == &fighter;
}

}  // namespace Game::Scripts::Behaviours
