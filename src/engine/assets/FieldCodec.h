/*
 * Turns a JSON value into a C++ field, with the reader chosen at compile time by the field's type.
 * Numbers, enums, vectors, rotations and arrays are built in a local and reach `out` only once
 * they pass, so a failed read leaves the old value in place. Arrays and records pass their parts
 * on to the reader or a field list, which lets the kinds nest. Handles work in two modes: while
 * the reader is checking they are tested against the template's nodes, and otherwise they are
 * pointed at the copied objects.
 */
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/AssetFile.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentType.h"
#include "engine/assets/EnumNames.h"
#include "engine/assets/FieldList.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/TemplateNode.h"
#include "engine/assets/TemplateRef.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/RectTransform.h"

// How template files write each kind of field. FieldReader.h describes the
// customisation point; these are the kinds the engine knows.
namespace Engine {

template <>
struct FieldCodec<bool> {
    static bool Read(const Json& json, bool& out, FieldReader& reader) {
        // Fail is reached only when GetBool refuses the value, and its result becomes the result
        // of the read. The other readers report in the same way.
        return FieldReader::GetBool(json, out) ||
               reader.Fail("expected true or false, got " + FieldReader::Describe(json));
    }
};

template <class T>
requires(std::integral<T> && !std::same_as<T, bool>) struct FieldCodec<T> {
    static bool Read(const Json& json, T& out, FieldReader& reader) {
        // Signed and unsigned types part here because neither 64-bit type holds the other's whole
        // range: a std::uint64_t field may need values above the signed maximum.
        if constexpr (std::is_signed_v<T>) {
            std::int64_t value = 0;
            if (!FieldReader::GetInteger(json, value)) {
                return reader.Fail("expected an integer, got " + FieldReader::Describe(json));
            }
            // Tested before the cast, which would otherwise wrap silently: 40000 in a 16-bit field
            // would become -25536.
            if (!std::in_range<T>(value)) {
                return reader.Fail("integer " + std::to_string(value) + " is out of range");
            }
            out = static_cast<T>(value);
        } else {
            std::uint64_t value = 0;
            if (!FieldReader::GetUnsigned(json, value)) {
                return reader.Fail("expected an integer of 0 or more, got " +
                                   FieldReader::Describe(json));
            }
            // Without this test 300 would end up as 44 in an 8-bit field.
            if (!std::in_range<T>(value)) {
                return reader.Fail("integer " + std::to_string(value) + " is out of range");
            }
            out = static_cast<T>(value);
        }
        return true;
    }
};

template <std::floating_point T>
struct FieldCodec<T> {
    static bool Read(const Json& json, T& out, FieldReader& reader) {
        double value = 0.0;
        if (!FieldReader::GetNumber(json, value)) {
            return reader.Fail("expected a number, got " + FieldReader::Describe(json));
        }
        // Compared as double, before narrowing: 1e39 is a fine double but beyond the largest
        // float, and casting it would be undefined.
        if (std::abs(value) > static_cast<double>(std::numeric_limits<T>::max())) {
            return reader.Fail("the number is out of range");
        }
        out = static_cast<T>(value);
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& json, std::string& out, FieldReader& reader) {
        return FieldReader::GetString(json, out) ||
               reader.Fail("expected a string, got " + FieldReader::Describe(json));
    }
};

// Needs an EnumNames specialisation that is visible where the field is read; an enum without one
// does not match this reader.
template <class E>
requires(std::is_enum_v<E>&& requires { EnumNames<E>::Names; }) struct FieldCodec<E> {
    static bool Read(const Json& json, E& out, FieldReader& reader) {
        std::string name;
        if (FieldReader::GetString(json, name)) {
            for (const auto& entry : EnumNames<E>::Names) {
                // The match is exact, including case. If a name is listed twice, the first entry
                // wins.
                if (entry.name == name) {
                    out = entry.value;
                    return true;
                }
            }
        }
        // Reached by an unknown name and by a value that is no string alike, so the message lists
        // the accepted names and describes what came.
        std::string names;
        for (const auto& entry : EnumNames<E>::Names) {
            names += names.empty() ? "" : ", ";
            names += entry.name;
        }
        return reader.Fail("expected one of " + names + ", got " + FieldReader::Describe(json));
    }
};

// Vectors are arrays of numbers; a vec4 (a colour) may also be "#RRGGBB" or "#RRGGBBAA".
template <glm::length_t N, glm::qualifier Q>
struct FieldCodec<glm::vec<N, float, Q>> {
    static bool Read(const Json& json, glm::vec<N, float, Q>& out, FieldReader& reader) {
        if constexpr (N == 4) {
            std::string text;
            // Any string is taken as a colour and settled there, so a bad one gets the colour
            // message and never reaches the array test.
            if (FieldReader::GetString(json, text)) {
                return ReadHexColour(text, out, reader);
            }
        }
        // The kind is tested before the size, and the count must match exactly: two or four
        // numbers are refused for a vec3.
        if (!FieldReader::IsArray(json) || FieldReader::Size(json) != static_cast<size_t>(N)) {
            return Expected(json, reader);
        }
        glm::vec<N, float, Q> value{};
        for (glm::length_t i = 0; i < N; ++i) {
            double number = 0.0;
            if (!FieldReader::GetNumber(FieldReader::At(json, static_cast<size_t>(i)), number)) {
                return Expected(json, reader);
            }
            value[i] = static_cast<float>(number);
        }
        out = value;
        return true;
    }

private:
    static bool Expected(const Json& json, FieldReader& reader) {
        std::string what = "expected an array of " + std::to_string(N) + " numbers";
        if constexpr (N == 4) {
            what += " or a colour \"#RRGGBB[AA]\"";
        }
        return reader.Fail(what + ", got " + FieldReader::Describe(json));
    }

    static bool ReadHexColour(const std::string& text, glm::vec<N, float, Q>& out,
                              FieldReader& reader) {
        // Gives 0 to 15 for a hex digit in either case, and -1 for anything else.
        auto digit = [](char c) {
            if (c >= '0' && c <= '9') {
                return c - '0';
            }
            if (c >= 'a' && c <= 'f') {
                return c - 'a' + 10;
            }
            if (c >= 'A' && c <= 'F') {
                return c - 'A' + 10;
            }
            return -1;
        };
        // The length is tested first, so text[0] is only looked at in a string of 7 or 9
        // characters, and the loop below finds complete pairs.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
            return reader.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text +
                               "\"");
        }
        // Starting from ones leaves alpha at 1 when the text has only three pairs.
        glm::vec<N, float, Q> colour(1.0f);
        // Channel i comes from characters 1 + 2i and 2 + 2i, so 7 characters give three channels
        // and 9 give four. "#FF8000" becomes about (1, 0.502, 0, 1).
        for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
            int high = digit(text[1 + i * 2]);
            int low = digit(text[2 + i * 2]);
            if (high < 0 || low < 0) {
                return reader.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text +
                                   "\"");
            }
            colour[static_cast<glm::length_t>(i)] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        out = colour;
        return true;
    }
};

// A rotation: [x, y, z] Euler angles in degrees, or an [x, y, z, w] quaternion.
template <glm::qualifier Q>
struct FieldCodec<glm::qua<float, Q>> {
    static bool Read(const Json& json, glm::qua<float, Q>& out, FieldReader& reader) {
        // Anything but an array counts as 0 entries and so fails the test for 3 or 4 below.
        size_t count = FieldReader::IsArray(json) ? FieldReader::Size(json) : 0;
        double n[4] = {0.0, 0.0, 0.0, 0.0};
        bool numbers = count == 3 || count == 4;
        // Stops at the first entry that is not a number, which leaves `numbers` false for the
        // shared error.
        for (size_t i = 0; numbers && i < count; ++i) {
            numbers = FieldReader::GetNumber(FieldReader::At(json, i), n[i]);
        }
        if (!numbers) {
            return reader.Fail(
                "expected [x, y, z] Euler degrees or an [x, y, z, w] quaternion, got " +
                FieldReader::Describe(json));
        }
        if (count == 3) {
            // The angles go from degrees to radians first, as glm expects: [0, 90, 0] is a quarter
            // turn about y.
            out = glm::qua<float, Q>(glm::radians(glm::vec<3, float, Q>(
                static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]))));
            return true;
        }
        // glm's constructor takes w first while the file writes it last, hence n[3] in front.
        glm::qua<float, Q> q(static_cast<float>(n[3]), static_cast<float>(n[0]),
                             static_cast<float>(n[1]), static_cast<float>(n[2]));
        float length = glm::length(q);
        // Written as a negated "greater than" so that a NaN length fails too. The second test
        // stops an infinite length, which would spoil the division below.
        if (!(length > 1e-6f) || !std::isfinite(length)) {
            return reader.Fail("a quaternion of length 0 is no rotation");
        }
        // Files need not write unit quaternions: [0, 0, 0, 2] becomes the identity.
        out = q / length;
        return true;
    }
};

template <class T, class A>
struct FieldCodec<std::vector<T, A>> {
    static bool Read(const Json& json, std::vector<T, A>& out, FieldReader& reader) {
        if (!FieldReader::IsArray(json)) {
            return reader.Fail("expected an array, got " + FieldReader::Describe(json));
        }
        // Gathered apart from `out`, so one bad item leaves the field's previous contents whole.
        // An empty array is valid and empties the field.
        std::vector<T, A> items;
        items.reserve(FieldReader::Size(json));
        for (size_t i = 0; i < FieldReader::Size(json); ++i) {
            T item{};
            // The index goes along as the part's label, "[0]" for the first item. The first
            // failure ends the read.
            if (!reader.ReadPart(FieldReader::At(json, i), "[" + std::to_string(i) + "]", item)) {
                return false;
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }
};

// A record: a plain struct with its own field list, written as an object.
template <class T>
requires(HasFieldList<T> && !std::derived_from<T, Component>) struct FieldCodec<T> {
    // The field list writes straight into `out`, with no local copy in between. Components are
    // kept out of this reader by the constraint above, even though they may have a field list too.
    static bool Read(const Json& json, T& out, FieldReader& reader) {
        return FieldsOf<T>().Read(json, &out, reader);
    }
};

// A reference to an object of the same file: its path from the file's top
// ("Level/Arena/Player") or "#id"; null for none.
template <class T>
struct FieldCodec<Handle<T>> {
    static bool Read(const Json& json, Handle<T>& out, FieldReader& reader) {
        // Null is accepted in both modes and clears whatever the handle held.
        if (FieldReader::IsNull(json)) {
            out.Reset();
            return true;
        }
        const TemplateNode* node = reader.FindObject(json);
        if (node == nullptr) {
            return false;
        }
        // This must come before CopyOf: a check looks only at the template's nodes and leaves
        // `out` as it is.
        if (reader.Checking()) {
            return Check(*node, reader);
        }
        GameObject* copy = reader.CopyOf(*node);
        if constexpr (std::is_same_v<T, GameObject>) {
            out = copy;
        } else if constexpr (std::is_same_v<T, Transform>) {
            out = &copy->GetTransform();
        } else if constexpr (std::is_same_v<T, RectTransform>) {
            out = copy->GetRectTransform();
        } else {
            // Like the rect above, the component may be absent. The handle is then empty, and the
            // return below turns that into an error.
            out = copy->GetComponent<T>();
        }
        return out || reader.Fail("object \"" + node->path + "\" has no " +
                                  ComponentRegistry::NameOf(typeid(T)));
    }

private:
    // Answers from the template alone whether the named object could fill a Handle<T>. Object and
    // transform handles accept any node, a rect needs a screen element, and other types need a
    // fitting component.
    static bool Check(const TemplateNode& node, FieldReader& reader) {
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
            return true;
        } else if constexpr (std::is_same_v<T, RectTransform>) {
            return node.screenElement ||
                   reader.Fail("object \"" + node.path + "\" is not a screen element (no rect)");
        } else {
            for (const auto& entry : node.components) {
                // Asks about the type and its bases, so a handle to a base class accepts an object
                // that carries a derived component.
                if (entry.type->template Is<T>()) {
                    return true;
                }
            }
            return reader.Fail("object \"" + node.path + "\" has no " +
                               ComponentRegistry::NameOf(typeid(T)));
        }
    }
};

// The specialisation has to be declared before a field of this type is first read, so it stands
// here with the other kinds although its Read has no body in this header.
template <>
struct FieldCodec<TemplateRef> {
    static bool Read(const Json& json, TemplateRef& out, FieldReader& reader);
};

template <>
struct FieldCodec<AssetFile> {
    static bool Read(const Json& json, AssetFile& out, FieldReader& reader);
};

}  // namespace Engine
