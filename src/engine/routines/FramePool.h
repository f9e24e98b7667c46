#pragma once

#include <cstddef>

namespace Engine {

// Recycles routine frames: routines are created and finished by the thousand,
// and a free list per size class is several times cheaper than malloc.
class FramePool {
public:
    static void* Allocate(std::size_t size);
    static void Release(void* frame, std::size_t size) noexcept;
};

}  // namespace Engine
