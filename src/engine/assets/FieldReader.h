#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"

namespace Engine {

class GameObject;
class Template;
struct TemplateNode;

// How one field type is read from a template file. Specialise it for a type of
// a higher layer:
//   template <> struct Engine::FieldCodec<MyType> {
//       static bool Read(const Json& json, MyType& out, FieldReader& reader);
//   };
// Read returns false after reader.Fail(...) when the value does not fit.
template <class T>
struct FieldCodec;

// The reading of editor-set values out of one template file. Loading reads every
// field once into scratch values to check it, before any object exists;
// instantiating reads again into the new components, where references resolve
// to objects of the new copy. Only the first failure is kept.
class FieldReader {
public:
    // Checks the template's values alone.
    explicit FieldReader(const Template& source);
    // Reads into a copy: copies[i] is the copy of the template's node i.
    FieldReader(const Template& source, const std::vector<GameObject*>& copies);

    template <class T>
    bool Read(const Json& json, T& out) {
        return FieldCodec<T>::Read(json, out, *this);
    }
    // Reads a named part of the value being read (a field "_damage", a list
    // element "[2]"), so that an error names the whole way down.
    template <class T>
    bool ReadPart(const Json& json, std::string_view part, T& out) {
        size_t mark = EnterPart(part);
        bool ok = Read(json, out);
        _field.resize(mark);
        return ok;
    }

    // True while loading, when no copy exists and only scratch values are filled.
    bool Checking() const { return _copies == nullptr; }
    // Notes what is wrong with the value being read; always false.
    bool Fail(std::string_view message);
    bool FailPart(std::string_view part, std::string_view message);
    // "object "A/B": component "C": field "d[1]": message".
    std::string Error() const { return _error; }

    void SetObject(std::string_view path) { _object = path; }
    void SetComponent(std::string_view typeName) { _component = typeName; }

    // JSON access for codecs, so that headers need not include the full JSON header.
    static bool IsNull(const Json& json);
    static bool IsArray(const Json& json);
    static bool IsObject(const Json& json);
    static size_t Size(const Json& json);
    static const Json& At(const Json& array, size_t index);
    // The member, or empty when the object has none.
    static const Json* Member(const Json& object, std::string_view name);
    // Visits members in file order until the visitor returns false.
    static bool ForEachMember(const Json& object,
                              const std::function<bool(const std::string&, const Json&)>& visit);
    static bool GetBool(const Json& json, bool& out);
    static bool GetInteger(const Json& json, std::int64_t& out);
    static bool GetUnsigned(const Json& json, std::uint64_t& out);
    static bool GetNumber(const Json& json, double& out);
    static bool GetString(const Json& json, std::string& out);
    static std::string Describe(const Json& json);

    // The node that a reference ("Root/Child" path or "#id") names in this file.
    // Fails and returns empty when it names none or several.
    const TemplateNode* FindObject(const Json& reference);
    // The copy of the node; empty while checking.
    GameObject* CopyOf(const TemplateNode& node) const;
    // Other assets, checked while loading (a template must load, a file must exist).
    // Instantiating trusts the load's check.
    bool CheckTemplate(const std::string& resourcePath);
    bool CheckFile(const std::string& resourcePath);

private:
    size_t EnterPart(std::string_view part);

    const Template* _source;
    const std::vector<GameObject*>* _copies = nullptr;
    std::string _object;
    std::string _component;
    std::string _field;
    std::string _message;
    std::string _error;
};

}  // namespace Engine
