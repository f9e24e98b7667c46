#pragma once

#include <cstddef>
#include <functional>

namespace Engine {

class AnimationClip;
struct ClipEvent;

// Which of a clip's events a step of play passes over.
class ClipEventScan {
public:
    // Passes of a looping clip that one step may cover; a longer step fires
    // the events of this many passes only.
    static constexpr long MaxPassesPerStep = 64;

    // Visits, in time order, every event whose time the state's clip passes
    // while the state's time goes from `from` to `to` seconds: an event at
    // time e is due at e, and for a looping clip at e + k × duration for every
    // pass k. Steps are half-open [from, to), so consecutive steps see each
    // occurrence once; a one-shot clip's event at its very end is due when
    // the step reaches the end. `visit` gets the event and the state time it
    // is due at; the scan stops when it returns false.
    static bool Visit(const AnimationClip& clip, bool loop, double from, double to,
                      const std::function<bool(const ClipEvent&, double due)>& visit);
};

}  // namespace Engine
