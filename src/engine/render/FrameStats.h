#pragma once

#include <cstddef>

namespace Engine::Render {

// What a frame asked for: draw calls are mesh draws that named a known mesh,
// triangles theirs; skipped draws named no mesh the renderer has.
struct FrameStats {
    size_t drawCalls = 0;
    size_t triangles = 0;
    size_t skippedDraws = 0;
    size_t shadows = 0;
    size_t quads = 0;
    size_t worldTexts = 0;
    size_t rects = 0;
    size_t texts = 0;

    bool operator==(const FrameStats&) const = default;
};

}  // namespace Engine::Render
