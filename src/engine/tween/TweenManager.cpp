/*
 * Stores root tweens in an owning vector and finds them by id through a map of raw pointers, so
 * both must drop a tween together. Add registers a tween and Update advances it with either the
 * game or the real delta, according to its time base. Bulk calls such as Kill and Complete walk
 * the same vector, matching the target pointer in each tween's settings. Dead tweens and slots
 * emptied by TakeUnstarted stay in the vector until Update ends with RemoveDead, so every walk has
 * to allow for both.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/core/Running.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {
// Ids are unique for the whole process, never per manager: a handle kept from
// an earlier Runtime must not find a newer tween that happens to share its id.
TweenId nextTweenId = 1;
}  // namespace

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Current() {
    return Running<TweenManager>::Require();
}

TweenManager* TweenManager::TryCurrent() {
    return Running<TweenManager>::Get();
}

TweenId TweenManager::Add(std::unique_ptr<TweenCore> tween) {
    TweenId id = nextTweenId++;
    tween->SetId(id);
    _byId.emplace(id, tween.get());
    _tweens.push_back(std::move(tween));
    return id;
}

// A killed tween stays in the map until RemoveDead, so the alive check is what makes its id stop
// resolving at once.
TweenCore* TweenManager::Find(TweenId id) const {
    auto found = _byId.find(id);
    return found != _byId.end() && found->second->IsAlive() ? found->second : nullptr;
}

std::unique_ptr<TweenCore> TweenManager::TakeUnstarted(TweenId id) {
    TweenCore* tween = Find(id);
    if (tween == nullptr || tween->IsStarted()) {
        return nullptr;
    }
    // Fresh tweens sit at the back.
    auto slot = std::find_if(_tweens.rbegin(), _tweens.rend(),
                             [tween](const auto& entry) { return entry.get() == tween; });
    // The id must go here: RemoveDead skips null slots and could no longer read the id from one.
    // Leaving it would keep a pointer to a tween this manager no longer owns.
    _byId.erase(id);
    return std::move(*slot);  // the empty slot goes with the next removal pass
}

template <class Action>
int TweenManager::ForEachLive(const void* target, Action action) {
    // By index over the tweens that exist now: callbacks may add more.
    int count = 0;
    const size_t size = _tweens.size();
    for (size_t i = 0; i < size; ++i) {
        // The raw pointer stays valid if the action adds tweens, because growing the vector moves
        // the unique_ptrs and not the tweens. A reference to the slot would dangle.
        TweenCore* tween = _tweens[i].get();
        if (tween != nullptr && tween->IsAlive() &&
            (target == nullptr || tween->settings.target == target)) {
            action(*tween);
            ++count;
        }
    }
    return count;
}

int TweenManager::Kill(const void* target, bool complete) {
    // Null means "every tween" to ForEachLive, so without this check a null target would kill them
    // all. Complete has the same guard.
    if (target == nullptr) {
        return 0;
    }
    return ForEachLive(target, [complete](TweenCore& tween) { tween.Kill(complete); });
}

int TweenManager::Complete(const void* target) {
    if (target == nullptr) {
        return 0;
    }
    return ForEachLive(target, [](TweenCore& tween) { tween.Complete(); });
}

int TweenManager::KillAll(bool complete) {
    return ForEachLive(nullptr, [complete](TweenCore& tween) { tween.Kill(complete); });
}

bool TweenManager::IsTweening(const void* target) const {
    return target != nullptr &&
           std::any_of(_tweens.begin(), _tweens.end(), [target](const auto& tween) {
               return tween && tween->IsAlive() && tween->settings.target == target;
           });
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(_tweens.begin(), _tweens.end(),
                                             [](const auto& t) { return t && t->IsAlive(); }));
}

void TweenManager::Update(float gameDelta, float realDelta) {
    // Tweens started during this pass wait for the next frame.
    // Tweens killed behind the pass (by a later one's callback) are found next frame.
    bool anyDead = false;
    const size_t size = _tweens.size();
    for (size_t i = 0; i < size; ++i) {
        TweenCore* tween = _tweens[i].get();
        if (tween == nullptr || !tween->IsAlive()) {
            anyDead = true;
            continue;
        }
        if (tween->IsPaused()) {
            continue;
        }
        if (tween->LinkExpired()) {
            tween->KillQuietly();
            anyDead = true;
            continue;
        }
        // Tweens on real time keep moving when the game delta is 0. The link check above runs
        // first, so a tween that is not paused is dropped with its link even while its clock
        // stands still.
        float delta = tween->settings.timeBase == TimeBase::Real ? realDelta : gameDelta;
        if (delta <= 0.0f) {
            continue;
        }
        try {
            // Advance gets the whole delta only when AdvanceWithinLoop returns false, so a step is
            // handled by one of the two.
            if (!tween->AdvanceWithinLoop(delta)) {
                tween->Advance(delta);
            }
        } catch (const std::exception& error) {
            Log::Exception(
                fmt::format("Tween callback failed, the tween is killed: {}", error.what()));
            tween->KillQuietly();
        }
        anyDead = anyDead || !tween->IsAlive();
    }
    if (anyDead) {
        RemoveDead();
    }
}

void TweenManager::RemoveDead() {
    auto dead = [](const std::unique_ptr<TweenCore>& tween) { return !tween || !tween->IsAlive(); };
    auto firstDead = std::find_if(_tweens.begin(), _tweens.end(), dead);
    if (firstDead == _tweens.end()) {
        return;
    }
    // Ids are erased before remove_if, which moves the pointers about, and before erase destroys
    // the tweens. Remaining tweens keep their relative order, which decides who writes last.
    for (auto it = firstDead; it != _tweens.end(); ++it) {
        if (*it && !(*it)->IsAlive()) {
            _byId.erase((*it)->Id());
        }
    }
    _tweens.erase(std::remove_if(firstDead, _tweens.end(), dead), _tweens.end());
}

}  // namespace Engine
