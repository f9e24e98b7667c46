/*
 * Draws a recipe into a bitmap by asking, at each pixel centre, how far it is from a shape's edge:
 * negative inside, positive outside, in pixels. Paint runs PaintShape on the shapes in recipe
 * order over one float canvas, each blended over what is already there, then turns the canvas into
 * bytes. Distance picks the formula for a shape's kind, Coverage turns the distance into an
 * anti-aliased edge, and ShapeBounds limits the pixels visited. Canvas colours are premultiplied
 * throughout; recipe colours are not until Premultiplied has seen them.
 */
#include "engine/backends/gl/atlas/SpritePainter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace Engine::Render {

namespace {

using Shape = SpriteRecipe::Shape;
using Kind = Shape::Kind;

// A full turn in radians, the unit of the arc angles.
constexpr float kTwoPi = 6.28318530718f;

// Projects p onto the line and clamps to the ends. From (0,0) to (10,0), the point (13,4) has t =
// 1.3, clamped to 1, so the distance is that to (10,0), which is 5. A segment of no length counts
// as the point a, which avoids dividing by zero.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Distance to the outline of a simple polygon, negative inside (even-odd rule).
float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& points) {
    float nearest = std::numeric_limits<float>::max();
    bool inside = false;
    // Starting j at the last point makes the closing edge part of the loop, so the points need not
    // repeat the first one.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const glm::vec2 a = points[j];
        const glm::vec2 b = points[i];
        nearest = std::min(nearest, SegmentDistance(p, a, b));
        // Counts edges crossed by a ray to the right. Comparing with > at both ends counts a
        // corner at the ray's height for one side only, and skips level edges, for which the
        // division would be by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
            inside = !inside;
        }
    }
    return inside ? -nearest : nearest;
}

// An open path of n points has n - 1 segments and needs at least one point, as the count is
// unsigned; a closed one has n, with the modulo joining the last point to the first. Taking half
// the width off the nearest distance gives round joins and ends.
float PathDistance(glm::vec2 p, const Shape& shape) {
    float nearest = std::numeric_limits<float>::max();
    const size_t n = shape.points.size();
    const size_t segments = shape.closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        nearest = std::min(nearest, SegmentDistance(p, shape.points[i], shape.points[(i + 1) % n]));
    }
    return nearest - shape.width * 0.5f;
}

float ArcDistance(glm::vec2 p, const Shape& shape) {
    const glm::vec2 d = p - shape.center;
    const float ring = std::abs(glm::length(d) - shape.radius) - shape.width * 0.5f;
    if (shape.arcSpan >= kTwoPi) {
        return ring;
    }
    // The angle from the arc's start to the point. fmod keeps the sign, hence the full turn added
    // below: with a start of 4.71 and a point at angle 0, -4.71 becomes 1.57, which lies on an arc
    // spanning 3.14.
    float along = std::fmod(std::atan2(d.y, d.x) - shape.arcStart, kTwoPi);
    if (along < 0.0f) {
        along += kTwoPi;
    }
    if (along <= shape.arcSpan) {
        return ring;
    }
    // Past either end the nearest point is that end: round caps.
    const auto end = [&shape](float angle) {
        return shape.center + shape.radius * glm::vec2(std::cos(angle), std::sin(angle));
    };
    return std::min(glm::length(p - end(shape.arcStart)),
                    glm::length(p - end(shape.arcStart + shape.arcSpan))) -
           shape.width * 0.5f;
}

// Turns the point back by the box's rotation, so that the box can be treated as upright, and uses
// its symmetry to look at one quarter only.
float BoxDistance(glm::vec2 p, const Shape& shape) {
    glm::vec2 d = p - shape.center;
    if (shape.rotation != 0.0f) {
        const float c = std::cos(-shape.rotation);
        const float s = std::sin(-shape.rotation);
        d = {c * d.x - s * d.y, s * d.x + c * d.y};
    }
    // With halfSize (10,6), corner 2 and d = (13,0), q is (5,-4) and the result is 5 + 0 - 2 = 3,
    // the gap to the right side. At the centre q is (-8,-4), giving 0 - 4 - 2 = -6, the depth
    // below the nearest side.
    const glm::vec2 q = glm::abs(d) - shape.halfSize + shape.corner;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - shape.corner;
}

// Circles, boxes and polygons are filled areas, while segments, arcs and paths are strokes of the
// given width around a line. A segment reads points 0 and 1, so it must have both.
float Distance(glm::vec2 p, const Shape& shape) {
    switch (shape.kind) {
        case Kind::Circle:
            return glm::length(p - shape.center) - shape.radius;
        case Kind::Box:
            return BoxDistance(p, shape);
        case Kind::Segment:
            return SegmentDistance(p, shape.points[0], shape.points[1]) - shape.width * 0.5f;
        case Kind::Arc:
            return ArcDistance(p, shape);
        case Kind::Polygon:
            return PolygonDistance(p, shape.points);
        case Kind::Path:
            return PathDistance(p, shape);
    }
    // A kind not handled above is infinitely far for practical purposes, so its coverage is 0 and
    // it paints nothing.
    return std::numeric_limits<float>::max();
}

// The pixel box the shape (with its outline, not its shadow) can touch.
struct Bounds {
    glm::vec2 min{std::numeric_limits<float>::max()};
    glm::vec2 max{std::numeric_limits<float>::lowest()};
};

Bounds ShapeBounds(const Shape& shape) {
    Bounds b;
    // The extra pixel leaves room for the anti-aliased edge.
    float reach = shape.outlineWidth + 1.0f;
    switch (shape.kind) {
        case Kind::Circle:
        case Kind::Arc:
            reach += shape.radius + shape.width * 0.5f;
            b.min = shape.center;
            b.max = shape.center;
            break;
        case Kind::Box:
            // Half the diagonal reaches the corners at any rotation: halfSize (3,4) gives 5 in all
            // directions. It is larger than needed for an upright box, which costs some pixels but
            // cuts nothing off.
            reach += glm::length(shape.halfSize);
            b.min = shape.center;
            b.max = shape.center;
            break;
        case Kind::Segment:
        case Kind::Polygon:
        case Kind::Path:
            reach += shape.width * 0.5f;
            for (glm::vec2 point : shape.points) {
                b.min = glm::min(b.min, point);
                b.max = glm::max(b.max, point);
            }
            break;
    }
    b.min -= reach;
    b.max += reach;
    return b;
}

glm::vec4 Premultiplied(glm::vec4 colour, float coverage) {
    const float alpha = colour.a * coverage;
    return {glm::vec3(colour) * alpha, alpha};
}

// Source-over for premultiplied colours; a source that still had straight alpha would come out too
// bright at soft edges.
void Over(glm::vec4& destination, glm::vec4 source) {
    destination = source + destination * (1.0f - source.a);
}

glm::vec4 FillColour(const Shape& shape, glm::vec2 p) {
    if (!shape.gradient) {
        return shape.color;
    }
    const glm::vec2 axis = shape.gradientTo - shape.gradientFrom;
    const float length2 = glm::dot(axis, axis);
    // Position along the gradient, 0 at its start and 1 at its end, held there beyond both.
    // Coinciding ends give the first colour instead of a division by zero.
    const float t = length2 > 0.0f
                        ? std::clamp(glm::dot(p - shape.gradientFrom, axis) / length2, 0.0f, 1.0f)
                        : 0.0f;
    return glm::mix(shape.color, shape.gradientColor, t);
}

// ~1 pixel of anti-aliasing: full inside, none a half pixel outside.
float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

void PaintShape(const Shape& shape, glm::ivec2 size, std::vector<glm::vec4>& canvas) {
    Bounds bounds = ShapeBounds(shape);
    if (shape.shadow) {
        const float spread = shape.shadowBlur + 1.0f;
        // The box grows to hold the shifted, blurred shadow but keeps the shape's own box too,
        // whichever way the offset points.
        bounds.min = glm::min(bounds.min, bounds.min + shape.shadowOffset - spread);
        bounds.max = glm::max(bounds.max, bounds.max + shape.shadowOffset + spread);
    }
    // Cut to the canvas, so shapes may hang over its edges. The upper ends are exclusive.
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.min.x)));
    const int x1 = std::min(size.x, static_cast<int>(std::ceil(bounds.max.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(bounds.min.y)));
    const int y1 = std::min(size.y, static_cast<int>(std::ceil(bounds.max.y)));
    // The floor keeps the two edges of smoothstep apart; with a blur of 0 they would be equal and
    // the function undefined.
    const float blur = std::max(shape.shadowBlur, 0.5f);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Canvas rows run from the top, recipe coordinates from the bottom.
            glm::vec4& pixel = canvas[static_cast<size_t>(size.y - 1 - y) * size.x + x];
            if (shape.shadow) {
                // Shifting the sample point back by the offset shifts the shadow forward. Taking
                // off the outline width lets the shadow follow the outlined shape.
                const float d = Distance(p - shape.shadowOffset, shape) - shape.outlineWidth;
                const float coverage = 1.0f - glm::smoothstep(-blur, blur, d);
                if (coverage > 0.0f) {
                    Over(pixel, Premultiplied(shape.shadowColor, coverage));
                }
            }
            const float d = Distance(p, shape);
            const float whole = Coverage(d - shape.outlineWidth);
            // Comes after the shadow, which can reach pixels the shape itself does not.
            if (whole <= 0.0f) {
                continue;
            }
            if (shape.erase) {
                // Erasing scales colour and alpha alike, which keeps the pixel premultiplied. Only
                // the alpha of the shape's colour matters: 1 clears fully, 0.5 leaves half.
                pixel *= 1.0f - whole * shape.color.a;
                continue;
            }
            const float fill = Coverage(d);
            glm::vec4 source = Premultiplied(FillColour(shape, p), fill);
            // The outline takes the part of the coverage the fill leaves. On the fill's edge with
            // an outline of 2, fill is 0.5 and whole is 1, so the two add up to full cover;
            // blending one over the other would give 0.75 and let the background show as a seam.
            if (shape.outlineWidth > 0.0f) {
                source += Premultiplied(shape.outlineColor, whole - fill);
            }
            Over(pixel, source);
        }
    }
}

}  // namespace

Bitmap SpritePainter::Paint(const SpriteRecipe& recipe) {
    // Starts fully transparent, and in floats so that overlapping shapes do not pile up rounding
    // errors.
    std::vector<glm::vec4> canvas(static_cast<size_t>(recipe.size.x) * recipe.size.y,
                                  glm::vec4(0.0f));
    for (const Shape& shape : recipe.shapes) {
        PaintShape(shape, recipe.size, canvas);
    }
    Bitmap image;
    image.width = recipe.size.x;
    image.height = recipe.size.y;
    image.channels = 4;
    image.pixels.resize(canvas.size() * 4);
    // The canvas already has its top row first, so pixels are copied in order. Clamping first
    // keeps the rounded values within 0 to 255.
    for (size_t i = 0; i < canvas.size(); ++i) {
        const glm::vec4 c = glm::clamp(canvas[i], 0.0f, 1.0f);
        const float alpha = c.a;
        for (int k = 0; k < 4; ++k) {
            // Rounding each channel alone could lift a colour above its alpha.
            const float value = k < 3 ? std::min(c[k], alpha) : alpha;
            image.pixels[i * 4 + static_cast<size_t>(k)] =
                static_cast<uint8_t>(std::lround(value * 255.0f));
        }
    }
    return image;
}

}  // namespace Engine::Render
