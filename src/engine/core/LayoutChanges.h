#pragma once

#include <cstdint>

namespace Engine {

// Counts the changes that can move a screen rectangle or change which elements a
// pointer search visits: a rectangle's placement, a local scale, a parent, a sibling
// order, a component added or destroyed, a canvas enabled, disabled, scaled or sorted. What keeps screens laid
// out compares the count to know whether its layout still holds.
//
// Never reset with the other statics: it only ever grows, so a layout kept from before
// a reset can never read as current after it.
class LayoutChanges {
public:
    static uint64_t Count() { return _count; }
    static void Note() { ++_count; }

private:
    static inline uint64_t _count = 0;
};

}  // namespace Engine
