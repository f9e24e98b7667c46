/*
 * Turns a sprite's JSON document into a SpriteRecipe, or stops at the first thing wrong and says
 * where it is. SpriteRecipe::Read checks the size, then gives each shape its own Reader, lets
 * ReadGeometry pick the fields by the shape's kind and ReadPaint read the colours and effects the
 * kinds share. Both fill one Shape that starts with the header's defaults, so an optional field
 * left out keeps its default. Readers of nested objects share one error string, and a failed step
 * returns false, which ends the && chain it stands in.
 */
#include "engine/backends/gl/atlas/SpriteRecipe.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include <fmt/format.h>
#include <glm/common.hpp>
#include <nlohmann/json.hpp>

namespace Engine::Render {

namespace {

using Shape = SpriteRecipe::Shape;

// Lengths run from 0 to this, point coordinates from minus this to plus this. It is larger than
// MaxSide, so shapes may reach past the sprite's edges.
constexpr double kMaxCoordinate = 1024.0;
// Radians in one degree: multiply to go from the file's degrees to the radians kept in Shape,
// divide to go back.
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Reads one object of the recipe, naming the way down on failure.
class Reader {
public:
    // Keeps references to the object and the error string, so both must outlive the reader.
    Reader(const Json& object, std::string where, std::string& error)
        : _object(object), _where(std::move(where)), _error(error) {}

    // Refuses a key outside `known`, so a misspelt optional field is reported instead of silently
    // keeping its default.
    bool IsObject(std::initializer_list<std::string_view> known) {
        if (!_object.is_object()) {
            return Fail("", "expected an object");
        }
        for (const auto& [key, value] : _object.items()) {
            if (std::find(known.begin(), known.end(), key) == known.end()) {
                return Fail(key, "is not a field of this shape");
            }
        }
        return true;
    }
    bool Has(std::string_view key) const { return _object.contains(key); }
    // The key must be there, since at() throws on a missing one; callers ask Has first.
    const Json& At(std::string_view key) const { return _object.at(key); }
    // Joins path and key: `width` in the outline of the third shape gives shapes[2].outline.width.
    // The top reader has an empty path, so its keys stand alone; an empty key means the object
    // itself.
    std::string Where(std::string_view key) const {
        return _where.empty() ? std::string(key)
               : key.empty()  ? _where
                              : _where + "." + std::string(key);
    }
    // Keeps only the first message, and returns false so that a caller can report and return in
    // one expression.
    bool Fail(std::string_view key, std::string_view why) {
        if (_error.empty()) {
            _error = Where(key) + ": " + std::string(why);
        }
        return false;
    }

    // Writes `out` only when the value passes; an absent optional key succeeds and leaves `out` as
    // it was. Both ends of the range are allowed, and the test is made in double, before narrowing
    // to float.
    bool Number(std::string_view key, float& out, double low, double high, bool required = true) {
        if (!Has(key)) {
            return !required || Fail(key, "is missing");
        }
        const Json& value = At(key);
        if (!value.is_number() || !std::isfinite(value.get<double>()) ||
            value.get<double>() < low || value.get<double>() > high) {
            return Fail(key, fmt::format("expected a number from {} to {}", low, high));
        }
        out = value.get<float>();
        return true;
    }
    bool Length(std::string_view key, float& out, bool required = true) {
        return Number(key, out, 0.0, kMaxCoordinate, required);
    }
    bool Angle(std::string_view key, float& out, bool required = false) {
        // Starts from the current angle in degrees, so that when the key is absent the conversion
        // back gives the same angle, up to rounding. A given 90 ends as about 1.5708.
        float degrees = out / kDegrees;
        if (!Number(key, degrees, -3600.0, 3600.0, required)) {
            return false;
        }
        out = degrees * kDegrees;
        return true;
    }
    // Checks a bare value. `key` serves only the message, so Points can pass a name such as
    // points[3] that is not a key of the object.
    bool Point(const Json& value, glm::vec2& out, std::string_view key) {
        if (!value.is_array() || value.size() != 2 ||
            !std::all_of(value.begin(), value.end(), [](const Json& n) {
                return n.is_number() && std::isfinite(n.get<double>()) &&
                       std::abs(n.get<double>()) <= kMaxCoordinate;
            })) {
            return Fail(key, fmt::format("expected [x, y] within ±{}", kMaxCoordinate));
        }
        out = {value[0].get<float>(), value[1].get<float>()};
        return true;
    }
    bool Point(std::string_view key, glm::vec2& out, bool required = true) {
        if (!Has(key)) {
            return !required || Fail(key, "is missing");
        }
        return Point(At(key), out, key);
    }
    bool Points(std::string_view key, std::vector<glm::vec2>& out, size_t least) {
        if (!Has(key)) {
            return Fail(key, "is missing");
        }
        const Json& list = At(key);
        if (!list.is_array() || list.size() < least || list.size() > SpriteRecipe::MaxPoints) {
            return Fail(key, fmt::format("expected a list of {} to {} points", least,
                                         SpriteRecipe::MaxPoints));
        }
        // Sized first so that each point is read into its place. After a bad point the list stays
        // partly filled, but Read then returns no recipe.
        out.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            if (!Point(list[i], out[i], fmt::format("{}[{}]", key, i))) {
                return false;
            }
        }
        return true;
    }
    // A missing key, a fraction (even 5.0) and a number out of range all get the same message. The
    // limits are compared in 64 bits, so a huge value is refused before narrowing to int could
    // change it.
    bool Count(std::string_view key, int& out, int low, int high) {
        if (!Has(key) || !At(key).is_number_integer() || At(key).get<int64_t>() < low ||
            At(key).get<int64_t>() > high) {
            return Fail(key, fmt::format("expected a whole number from {} to {}", low, high));
        }
        out = At(key).get<int>();
        return true;
    }
    bool Flag(std::string_view key, bool& out) {
        if (!Has(key)) {
            return true;
        }
        if (!At(key).is_boolean()) {
            return Fail(key, "expected true or false");
        }
        out = At(key).get<bool>();
        return true;
    }
    bool Colour(std::string_view key, glm::vec4& out, bool required = true) {
        if (!Has(key)) {
            return !required || Fail(key, "is missing");
        }
        const Json& value = At(key);
        // Anything but a string becomes empty text and fails the length test below, so all bad
        // colours share one message.
        const std::string text = value.is_string() ? value.get<std::string>() : std::string();
        const auto digit = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#';
        // Starting at 1 leaves alpha opaque when only six digits are given.
        glm::vec4 colour(1.0f);
        // Each pass reads one pair of digits after the '#': seven characters give three passes,
        // nine give four. "#FF8000" becomes 1, about 0.502 (128 / 255), 0 and alpha 1. A bad digit
        // clears `ok`, which ends the loop with `out` untouched.
        for (size_t i = 0; ok && 2 + i * 2 < text.size(); ++i) {
            const int high = digit(text[1 + i * 2]);
            const int low = digit(text[2 + i * 2]);
            ok = high >= 0 && low >= 0;
            colour[static_cast<int>(i)] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        if (!ok) {
            return Fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        }
        out = colour;
        return true;
    }
    // Reads a nested object with the longer path and the same error string. The key must exist.
    Reader Part(std::string_view key) const { return Reader(At(key), Where(key), _error); }

private:
    const Json& _object;
    std::string _where;
    std::string& _error;
};

// The corners of a star or a regular polygon, the first one straight up
// before `rotation`.
std::vector<glm::vec2> RingOfPoints(glm::vec2 center, int count, float outer, float inner,
                                    float rotation) {
    // A negative `inner` asks for a regular polygon; 0 or more makes a star, whose corners
    // alternate between the two radii. Five points give ten corners 36 degrees apart, the odd ones
    // at `inner`.
    const bool star = inner >= 0.0f;
    const int corners = star ? count * 2 : count;
    std::vector<glm::vec2> points;
    for (int i = 0; i < corners; ++i) {
        // Angle 0 points along +x, so a quarter turn is added to start at the top; the corners
        // then run counter-clockwise.
        const float angle = rotation + 1.57079632679f +
                            6.28318530718f * static_cast<float>(i) / static_cast<float>(corners);
        const float radius = star && i % 2 == 1 ? inner : outer;
        points.push_back(center + radius * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    return points;
}

// In each branch IsObject comes first and lists every key the shape may have, those read later by
// ReadPaint included. A new paint field therefore has to be added to each of these lists, or
// shapes using it are refused.
bool ReadGeometry(Reader& in, const std::string& kind, Shape& shape) {
    using Kind = Shape::Kind;
    if (kind == "circle") {
        shape.kind = Kind::Circle;
        return in.IsObject({"shape", "center", "radius", "color", "gradient", "outline", "shadow",
                            "erase"}) &&
               in.Point("center", shape.center) && in.Length("radius", shape.radius);
    }
    if (kind == "box") {
        shape.kind = Kind::Box;
        glm::vec2 size{0.0f};
        const bool ok = in.IsObject({"shape", "center", "size", "corner", "rotation", "color",
                                     "gradient", "outline", "shadow", "erase"}) &&
                        in.Point("center", shape.center) && in.Point("size", size) &&
                        in.Length("corner", shape.corner, false) &&
                        in.Angle("rotation", shape.rotation);
        // A negative size counts by its magnitude. The corner radius is then held to the shorter
        // half side: a 40 by 10 box with corner 8 gets 5.
        shape.halfSize = glm::abs(size) * 0.5f;
        shape.corner = std::min({shape.corner, shape.halfSize.x, shape.halfSize.y});
        return ok;
    }
    if (kind == "segment") {
        shape.kind = Kind::Segment;
        // The two ends are read straight into points[0] and points[1], which must exist by then.
        shape.points.resize(2);
        return in.IsObject({"shape", "from", "to", "width", "color", "gradient", "outline",
                            "shadow", "erase"}) &&
               in.Point("from", shape.points[0]) && in.Point("to", shape.points[1]) &&
               in.Length("width", shape.width);
    }
    if (kind == "arc") {
        shape.kind = Kind::Arc;
        // Angle keeps this value when `sweep` is absent, which makes the arc a full ring.
        shape.arcSpan = 6.28318530718f;
        const bool ok = in.IsObject({"shape", "center", "radius", "width", "start", "sweep",
                                     "color", "gradient", "outline", "shadow", "erase"}) &&
                        in.Point("center", shape.center) && in.Length("radius", shape.radius) &&
                        in.Length("width", shape.width) && in.Angle("start", shape.arcStart) &&
                        in.Angle("sweep", shape.arcSpan);
        // A negative sweep runs clockwise: the same arc from its other end.
        if (shape.arcSpan < 0.0f) {
            // Start 30 with sweep -90 becomes start -60 with span 90, so arcSpan ends up zero or
            // more.
            shape.arcStart += shape.arcSpan;
            shape.arcSpan = -shape.arcSpan;
        }
        return ok;
    }
    if (kind == "star" || kind == "ngon") {
        shape.kind = Kind::Polygon;
        const bool star = kind == "star";
        int count = 0;
        // Stays negative for an ngon, which tells RingOfPoints to make no inner corners. Length
        // refuses a negative `inner` from the file, so a star cannot be mistaken for one.
        float inner = -1.0f;
        // The limit of 16 points keeps a star at 32 corners or fewer, within MaxPoints.
        const bool ok = in.IsObject({"shape", "center", "radius", star ? "inner" : "sides",
                                     star ? "points" : "sides", "rotation", "color", "gradient",
                                     "outline", "shadow", "erase"}) &&
                        in.Point("center", shape.center) && in.Length("radius", shape.radius) &&
                        (!star || in.Length("inner", inner)) &&
                        in.Count(star ? "points" : "sides", count, 3, 16) &&
                        in.Angle("rotation", shape.rotation);
        if (ok) {
            // The corners are stored already turned, while shape.rotation still holds the angle.
            shape.points = RingOfPoints(shape.center, count, shape.radius, inner, shape.rotation);
        }
        return ok;
    }
    if (kind == "polygon") {
        shape.kind = Kind::Polygon;
        return in.IsObject(
                   {"shape", "points", "color", "gradient", "outline", "shadow", "erase"}) &&
               in.Points("points", shape.points, 3);
    }
    if (kind == "path") {
        shape.kind = Kind::Path;
        return in.IsObject({"shape", "points", "width", "closed", "color", "gradient", "outline",
                            "shadow", "erase"}) &&
               in.Points("points", shape.points, 2) && in.Length("width", shape.width) &&
               in.Flag("closed", shape.closed);
    }
    return in.Fail("shape", "expected one of circle, box, segment, arc, star, ngon, polygon, path");
}

// Relies on ReadGeometry having refused unknown keys. `color` is required, for an erasing shape
// too; gradient, outline and shadow are read only when present, each through a reader of its own.
bool ReadPaint(Reader& in, Shape& shape) {
    if (!in.Colour("color", shape.color) || !in.Flag("erase", shape.erase)) {
        return false;
    }
    if (in.Has("gradient")) {
        Reader part = in.Part("gradient");
        shape.gradient = true;
        if (!part.IsObject({"color", "from", "to"}) || !part.Colour("color", shape.gradientColor) ||
            !part.Point("from", shape.gradientFrom) || !part.Point("to", shape.gradientTo)) {
            return false;
        }
    }
    // An outline has no flag of its own: without this part its width stays 0.
    if (in.Has("outline")) {
        Reader part = in.Part("outline");
        if (!part.IsObject({"width", "color"}) || !part.Length("width", shape.outlineWidth) ||
            !part.Colour("color", shape.outlineColor)) {
            return false;
        }
    }
    // Each field is optional here, so an empty object still turns the shadow on: half-transparent
    // black with no offset and no blur.
    if (in.Has("shadow")) {
        Reader part = in.Part("shadow");
        shape.shadow = true;
        if (!part.IsObject({"offset", "blur", "color"}) ||
            !part.Point("offset", shape.shadowOffset, false) ||
            !part.Length("blur", shape.shadowBlur, false) ||
            !part.Colour("color", shape.shadowColor, false)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<SpriteRecipe> SpriteRecipe::Read(const Json& document, std::string& error) {
    // Fail writes only into an empty string, so a message left from an earlier call would hide the
    // new one.
    error.clear();
    Reader top(document, "", error);
    SpriteRecipe recipe;
    if (!top.IsObject({"size", "shapes"})) {
        return std::nullopt;
    }
    const Json* size = top.Has("size") ? &top.At("size") : nullptr;
    const auto side = [](const Json& n) {
        return n.is_number_integer() && n.get<int64_t>() >= 1 && n.get<int64_t>() <= MaxSide;
    };
    if (size == nullptr || !size->is_array() || size->size() != 2 ||
        !std::all_of(size->begin(), size->end(), side)) {
        top.Fail("size",
                 fmt::format("expected [width, height] in whole pixels from 1 to {}", MaxSide));
        return std::nullopt;
    }
    recipe.size = {(*size)[0].get<int>(), (*size)[1].get<int>()};
    // An empty list is refused too, so a returned recipe has at least one shape.
    if (!top.Has("shapes") || !top.At("shapes").is_array() || top.At("shapes").empty() ||
        top.At("shapes").size() > MaxShapes) {
        top.Fail("shapes", fmt::format("expected a list of 1 to {} shapes", MaxShapes));
        return std::nullopt;
    }
    const Json& shapes = top.At("shapes");
    for (size_t i = 0; i < shapes.size(); ++i) {
        Reader in(shapes[i], fmt::format("shapes[{}]", i), error);
        Shape shape;
        // Tested before the lookups by operator[], which on a const object needs the key to exist.
        // An entry that is not an object also ends here.
        const bool named =
            shapes[i].is_object() && shapes[i].contains("shape") && shapes[i]["shape"].is_string();
        if (!named) {
            in.Fail("shape", "expected the shape's kind");
            return std::nullopt;
        }
        // Geometry goes first because it checks the keys. One bad shape drops the whole recipe,
        // including the shapes already read.
        if (!ReadGeometry(in, shapes[i]["shape"].get<std::string>(), shape) ||
            !ReadPaint(in, shape)) {
            return std::nullopt;
        }
        recipe.shapes.push_back(std::move(shape));
    }
    return recipe;
}

}  // namespace Engine::Render
