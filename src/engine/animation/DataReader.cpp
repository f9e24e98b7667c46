/*
 * Checks and extracts JSON members while tracking where in the file the reading is. Nested Part
 * objects extend one location string and cut it back as they go out of scope; Fail joins file,
 * location and message into the error and keeps only the first. The typed readers build on Member
 * and write their output only after the value has passed its checks, except Vector3, which writes
 * element by element.
 */
#include "engine/animation/DataReader.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "engine/assets/FieldReader.h"

namespace Engine {

// The mark is the length before the append. Inside "skeleton" the location is ": skeleton", 10
// characters, so a nested "bones[2]" stores 10 and its destructor cuts back to there. Parts must
// therefore end in reverse order of creation, as locals do.
DataReader::Part::Part(DataReader& reader, std::string_view part)
    : _reader(reader), _mark(reader._where.size()) {
    _reader._where += ": ";
    _reader._where += part;
}

DataReader::Part::~Part() {
    _reader._where.resize(_mark);
}

// Later faults are ignored, so callers may fail again while unwinding without hiding the cause.
bool DataReader::Fail(std::string_view message) {
    if (_error.empty()) {
        _error = _file + _where + ": " + std::string(message);
    }
    return false;
}

std::string DataReader::Describe(const Json& value) {
    return FieldReader::Describe(value);
}

bool DataReader::Object(const Json& value, std::initializer_list<std::string_view> known) {
    if (!value.is_object()) {
        return Fail("expected an object, got " + Describe(value));
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool isKnown = false;
        for (std::string_view key : known) {
            isKnown = isKnown || key == it.key();
        }
        if (!isKnown) {
            Part part(*this, "\"" + it.key().substr(0, MaxName) + "\"");
            return Fail("unknown member");
        }
    }
    return true;
}

// The pointer leads into the caller's document and is good only while that stays alive and
// unchanged. A member holding JSON null counts as present.
const Json* DataReader::Member(const Json& object, std::string_view key, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) {
            Fail(fmt::format("\"{}\" is missing", key));
        }
        return nullptr;
    }
    return &*it;
}

// Null can mean missing, not an array or too long; for optional arrays the caller asks Failed
// which it was.
const Json* DataReader::Array(const Json& object, std::string_view key, size_t maxSize,
                              bool required) {
    const Json* value = Member(object, key, required);
    if (value == nullptr) {
        return nullptr;
    }
    Part part(*this, key);
    if (!value->is_array()) {
        Fail("expected an array, got " + Describe(*value));
        return nullptr;
    }
    if (value->size() > maxSize) {
        Fail(fmt::format("more than {} entries", maxSize));
        return nullptr;
    }
    return value;
}

bool DataReader::Number(const Json& object, std::string_view key, float& out, float min, float max,
                        bool required) {
    const Json* value = Member(object, key, required);
    if (value == nullptr) {
        // A missing required member has already been reported by Member, so false is enough here.
        return !required;
    }
    Part part(*this, key);
    if (!value->is_number()) {
        return Fail("expected a number, got " + Describe(*value));
    }
    // Compared as stored, so that a key at "time": 0.9 fits a clip of "duration": 0.9.
    double number = value->get<double>();
    auto stored = static_cast<float>(number);
    // Negated so that a NaN, which fails both comparisons, is refused too. As a double, 0.9 lies
    // slightly above 0.9f and would miss a maximum of 0.9f; narrowed first, it is equal.
    if (!(stored >= min && stored <= max)) {
        return Fail(fmt::format("{} is outside {}..{}", number, min, max));
    }
    out = stored;
    return true;
}

bool DataReader::Flag(const Json& object, std::string_view key, bool& out) {
    const Json* value = Member(object, key, false);
    if (value == nullptr) {
        return true;
    }
    Part part(*this, key);
    if (!value->is_boolean()) {
        return Fail("expected true or false, got " + Describe(*value));
    }
    out = value->get<bool>();
    return true;
}

bool DataReader::Name(const Json& object, std::string_view key, std::string& out, bool required) {
    const Json* value = Member(object, key, required);
    if (value == nullptr) {
        return !required;
    }
    Part part(*this, key);
    if (!value->is_string()) {
        return Fail("expected a name, got " + Describe(*value));
    }
    const auto& text = value->get_ref<const std::string&>();
    // The size is counted in bytes, so non-ASCII text reaches the limit with fewer characters.
    if (text.empty() || text.size() > MaxName) {
        return Fail(fmt::format("a name has 1 to {} characters", MaxName));
    }
    out = text;
    return true;
}

bool DataReader::Vector3(const Json& value, float (&out)[3]) {
    if (!value.is_array() || value.size() != 3) {
        return Fail("expected [x, y, z], got " + Describe(value));
    }
    for (size_t i = 0; i < 3; ++i) {
        // The type test comes first because get throws on a value that is no number. A bad third
        // element leaves the first two already written to `out`.
        if (!value[i].is_number() || !std::isfinite(value[i].get<double>()) ||
            std::abs(value[i].get<double>()) > 1e6) {
            return Fail("expected [x, y, z] of numbers within ±1e6");
        }
        out[i] = value[i].get<float>();
    }
    return true;
}

}  // namespace Engine
