#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace Engine {

// Owns and runs every live root tween; the frame loop updates it once per
// frame. Tweens are kept in creation order (of two tweens on one value the
// newer one writes last). A killed tween is only marked, and removed after
// the update pass, so that callbacks may kill or start tweens at any time.
class TweenManager {
public:
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The running frame loop's tweens; Current() throws when no loop runs.
    static TweenManager& Current();
    static TweenManager* TryCurrent();

    TweenId Add(std::unique_ptr<TweenCore> tween);
    // The live root tween with that id, or nullptr.
    TweenCore* Find(TweenId id) const;
    // Hands a root tween over to a sequence. Only a tween that has not started
    // can move; otherwise nullptr.
    std::unique_ptr<TweenCore> TakeUnstarted(TweenId id);

    // Each returns how many tweens it affected.
    int Kill(const void* target, bool complete = false);
    int Complete(const void* target);
    int KillAll(bool complete = false);
    bool IsTweening(const void* target) const;
    size_t ActiveCount() const;

    void Update(float gameDelta, float realDelta);

private:
    template <class Action>
    int ForEachLive(const void* target, Action action);
    void RemoveDead();

    std::vector<std::unique_ptr<TweenCore>> _tweens;
    std::unordered_map<TweenId, TweenCore*> _byId;
};

}  // namespace Engine
