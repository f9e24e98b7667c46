#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/json/Json.h"

namespace Engine {

// Reads members of an animation file and keeps the first fault as one line:
// "Animations/Punch.json: track \"Elbow\": keys[2]: time: expected a number".
// The parts say where in the file the reading is.
class DataReader {
public:
    static constexpr size_t MaxName = 128;

    explicit DataReader(std::string fileName) : _file(std::move(fileName)) {}

    // Names a part of the file for everything read while it lives.
    class Part {
    public:
        Part(DataReader& reader, std::string_view part);
        ~Part();
        Part(const Part&) = delete;
        Part& operator=(const Part&) = delete;

    private:
        DataReader& _reader;
        size_t _mark;
    };

    // Notes the fault where the reading is; always false.
    bool Fail(std::string_view message);
    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }
    const std::string& FileName() const { return _file; }

    // Fails on a member the object does not know, or when it is no object.
    bool Object(const Json& value, std::initializer_list<std::string_view> known);
    // The member, or empty when it is missing (then fails when `required`).
    const Json* Member(const Json& object, std::string_view key, bool required);
    // An array member of at most `maxSize` elements; empty when missing.
    const Json* Array(const Json& object, std::string_view key, size_t maxSize, bool required);
    // Optional members keep `out` when missing.
    bool Number(const Json& object, std::string_view key, float& out, float min, float max,
                bool required);
    bool Flag(const Json& object, std::string_view key, bool& out);
    // A non-empty name of at most MaxName characters.
    bool Name(const Json& object, std::string_view key, std::string& out, bool required);
    // [x, y, z] numbers, each finite.
    bool Vector3(const Json& value, float (&out)[3]);

    static std::string Describe(const Json& value);

private:
    std::string _file;
    std::string _where;
    std::string _error;
};

}  // namespace Engine
