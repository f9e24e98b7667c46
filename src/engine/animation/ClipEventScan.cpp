/*
 * Finds the clip events due in a step by comparing event times with the step's bounds, once for a
 * one-shot clip and pass by pass for a looping one.
 */
#include "engine/animation/ClipEventScan.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationClip.h"

namespace Engine {

bool ClipEventScan::Visit(const AnimationClip& clip, bool loop, double from, double to,
                          const std::function<bool(const ClipEvent&, double due)>& visit) {
    const auto& events = clip.Events();
    if (events.empty() || !(to > from)) {
        return true;
    }
    double duration = clip.Duration();
    if (!loop) {
        // Clamping stops events from firing again after the end. With duration 1, a step 0.9 to
        // 1.2 fires an event at 1.0 through `atEnd`; the next has a = 1, so it doesn't.
        double a = std::min(from, duration);
        double b = std::min(to, duration);
        for (const ClipEvent& event : events) {
            double e = event.time;
            bool inside = e >= a && e < b;
            bool atEnd = e == duration && a < duration && b >= duration;
            if ((inside || atEnd) && !visit(event, e)) {
                return false;
            }
        }
        return true;
    }
    // From the pass before, whose event at the very end is due at this pass's start.
    auto first = std::max(0L, static_cast<long>(std::floor(from / duration)) - 1);
    auto last =
        std::min(static_cast<long>(std::floor(to / duration)), first + MaxPassesPerStep - 1);
    for (long pass = first; pass <= last; ++pass) {
        for (const ClipEvent& event : events) {
            // With duration 2 and a step 3.5 to 4.5, passes 0 to 2 are tried; an event at 0.25 is
            // due at 4.25.
            double due = static_cast<double>(pass) * duration + event.time;
            if (due >= from && due < to && !visit(event, due)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace Engine
