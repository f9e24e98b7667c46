#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/json/Json.h"

namespace Engine::Render {

// One sprite as data: its size in pixels and the shapes painted over each
// other in order, in pixel units with the origin at the bottom left, y up.
// docs/sprites.md describes the file format.
struct SpriteRecipe {
    static constexpr int MaxSide = 256;
    static constexpr size_t MaxShapes = 64;
    static constexpr size_t MaxPoints = 32;

    struct Shape {
        // Stars and regular polygons are read as polygons.
        enum class Kind { Circle, Box, Segment, Arc, Polygon, Path };
        Kind kind = Kind::Circle;
        glm::vec2 center{0.0f};
        float radius = 0.0f;
        glm::vec2 halfSize{0.0f};
        float corner = 0.0f;
        float width = 0.0f;     // segments, arcs and paths: the stroke's thickness
        float rotation = 0.0f;  // radians, counter-clockwise
        float arcStart = 0.0f;  // radians from +x, counter-clockwise
        float arcSpan = 0.0f;
        bool closed = false;
        std::vector<glm::vec2> points;

        // Straight (not premultiplied) colours.
        glm::vec4 color{1.0f};
        bool gradient = false;
        glm::vec4 gradientColor{1.0f};
        glm::vec2 gradientFrom{0.0f};
        glm::vec2 gradientTo{0.0f};
        float outlineWidth = 0.0f;
        glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
        bool shadow = false;
        glm::vec2 shadowOffset{0.0f};
        float shadowBlur = 0.0f;
        glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
        // Clears what is below instead of painting.
        bool erase = false;
    };

    glm::ivec2 size{0};
    std::vector<Shape> shapes;

    // The recipe, or empty with `error` naming the part that is wrong
    // ("shapes[2].radius: expected a number from 0 to 1024").
    static std::optional<SpriteRecipe> Read(const Json& document, std::string& error);
};

}  // namespace Engine::Render
