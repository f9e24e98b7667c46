/*
 * Reads typed values out of a template's JSON and turns the first misfit into an error that names
 * the object, component and field. A reader built without copies is checking: references resolve
 * to nodes only, and other assets are looked up. One built with copies fills real components, and
 * the same node then leads on to its copy. The object and component names and the growing field
 * path are state that Fail puts in front of its message, so callers set them before reading.
 * Codecs test a value's kind, then store it or fail.
 */
#include "engine/assets/FieldReader.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetCache.h"
#include "engine/assets/Assets.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/ResourcePath.h"
#include "engine/assets/Template.h"

namespace Engine {

FieldReader::FieldReader(const Template& source) : _source(&source) {}

// The reader keeps pointers to both arguments, so the template and the list of copies must outlive
// it.
FieldReader::FieldReader(const Template& source, const std::vector<GameObject*>& copies)
    : _source(&source), _copies(&copies) {}

// Returns the old length of the path, to which the caller cuts it back once the part is done. A
// dot goes before names but not before list elements: "_drops", "[2]" and "_item" give
// "_drops[2]._item".
size_t FieldReader::EnterPart(std::string_view part) {
    size_t mark = _field.size();
    if (!_field.empty() && part.front() != '[') {
        _field += '.';
    }
    _field += part;
    return mark;
}

// The whole text is built at once, because the field path is cut back as the callers return and
// would be gone by the time Error is called.
bool FieldReader::Fail(std::string_view message) {
    if (!_message.empty()) {
        return false;
    }
    _message = message;
    if (!_object.empty()) {
        _error += "object \"" + _object + "\": ";
    }
    if (!_component.empty()) {
        _error += "component \"" + _component + "\": ";
    }
    if (!_field.empty()) {
        _error += "field \"" + _field + "\": ";
    }
    _error += _message;
    return false;
}

bool FieldReader::FailPart(std::string_view part, std::string_view message) {
    size_t mark = EnterPart(part);
    Fail(message);
    _field.resize(mark);
    return false;
}

bool FieldReader::IsNull(const Json& json) {
    return json.is_null();
}

bool FieldReader::IsArray(const Json& json) {
    return json.is_array();
}

bool FieldReader::IsObject(const Json& json) {
    return json.is_object();
}

// An object counts its members, null gives 0 and a single value such as a number gives 1, so
// callers test for an array first.
size_t FieldReader::Size(const Json& json) {
    return json.size();
}

// The index is not checked here and must be below Size.
const Json& FieldReader::At(const Json& array, size_t index) {
    return array[index];
}

// The result points into the document and is valid only as long as that value lives.
const Json* FieldReader::Member(const Json& object, std::string_view name) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

bool FieldReader::ForEachMember(const Json& object,
                                const std::function<bool(const std::string&, const Json&)>& visit) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!visit(it.key(), it.value())) {
            return false;
        }
    }
    return true;
}

bool FieldReader::GetBool(const Json& json, bool& out) {
    if (!json.is_boolean()) {
        return false;
    }
    out = json.get<bool>();
    return true;
}

bool FieldReader::GetInteger(const Json& json, std::int64_t& out) {
    // Unsigned values come first because is_number_integer is true for them as well, and reading
    // 9223372036854775808 as signed would wrap to a negative number instead of being refused.
    if (json.is_number_unsigned()) {
        auto value = json.get<std::uint64_t>();
        if (!std::in_range<std::int64_t>(value)) {
            return false;
        }
        out = static_cast<std::int64_t>(value);
        return true;
    }
    if (!json.is_number_integer()) {
        return false;
    }
    out = json.get<std::int64_t>();
    return true;
}

// The parser stores whole numbers from 0 up as unsigned, so 7 is taken while -7 and 7.0 are
// refused.
bool FieldReader::GetUnsigned(const Json& json, std::uint64_t& out) {
    if (json.is_number_unsigned()) {
        out = json.get<std::uint64_t>();
        return true;
    }
    return false;
}

// Integers are taken too; beyond 2^53 they may be rounded to the nearest double.
bool FieldReader::GetNumber(const Json& json, double& out) {
    if (!json.is_number()) {
        return false;
    }
    out = json.get<double>();
    return true;
}

bool FieldReader::GetString(const Json& json, std::string& out) {
    if (!json.is_string()) {
        return false;
    }
    out = json.get_ref<const std::string&>();
    return true;
}

std::string FieldReader::Describe(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return json.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::array:
            return "an array of " + std::to_string(json.size());
        case Json::value_t::object:
            return "an object";
        default:
            return "an unreadable value";
    }
}

const TemplateNode* FieldReader::FindObject(const Json& reference) {
    if (!reference.is_string()) {
        Fail("expected an object path or \"#id\", or null, got " + Describe(reference));
        return nullptr;
    }
    const auto& text = reference.get_ref<const std::string&>();
    bool ambiguous = false;
    const TemplateNode* node = _source->Find(text, ambiguous);
    if (node == nullptr) {
        // Find returns null both for no match and for several, and only the flag tells which
        // message fits.
        Fail(ambiguous ? "\"" + text + "\" names several objects; give the one meant an id"
                       : "\"" + text + "\" names no object in this file");
    }
    return node;
}

// The list of copies runs parallel to the template's nodes, so a node's own index finds its copy.
GameObject* FieldReader::CopyOf(const TemplateNode& node) const {
    return _copies == nullptr ? nullptr : (*_copies)[node.index];
}

bool FieldReader::CheckTemplate(const std::string& resourcePath) {
    // A template still being loaded is accepted without asking the cache for it, so templates that
    // refer to each other in a ring do not load one another without end.
    if (!Checking() || AssetCache::IsLoading(resourcePath)) {
        return true;
    }
    std::string error;
    return AssetCache::Get(resourcePath, error) != nullptr ||
           Fail("template \"" + resourcePath + "\" does not load: " + error);
}

bool FieldReader::CheckFile(const std::string& resourcePath) {
    if (!Checking()) {
        return true;
    }
    std::string error;
    // The extension is empty, so the field must hold the full file name.
    return ResourcePath::Locate(Assets::Root(), resourcePath, "", error).has_value() ||
           Fail("file \"" + resourcePath + "\": " + error);
}

bool FieldCodec<TemplateRef>::Read(const Json& json, TemplateRef& out, FieldReader& reader) {
    if (json.is_null()) {
        out = TemplateRef();
        return true;
    }
    if (!json.is_string()) {
        return reader.Fail("expected a template's resource path, or null, got " +
                           FieldReader::Describe(json));
    }
    const auto& path = json.get_ref<const std::string&>();
    if (!reader.CheckTemplate(path)) {
        return false;
    }
    // Written only after the check, so a failed read leaves the old value in place.
    out = TemplateRef(path);
    return true;
}

bool FieldCodec<AssetFile>::Read(const Json& json, AssetFile& out, FieldReader& reader) {
    if (json.is_null()) {
        out = AssetFile();
        return true;
    }
    if (!json.is_string()) {
        return reader.Fail("expected a file's resource path, or null, got " +
                           FieldReader::Describe(json));
    }
    const auto& path = json.get_ref<const std::string&>();
    if (!reader.CheckFile(path)) {
        return false;
    }
    out = AssetFile(path);
    return true;
}

}  // namespace Engine
