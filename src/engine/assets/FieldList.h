#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/FieldReader.h"

namespace Engine {

// The editor-set fields of a component or record type, by the names the files
// use. The type lists them in a static member function, which may name its
// private members:
//   FieldList<HealthBar> HealthBar::Fields() {
//       return FieldList<HealthBar>().Add("_max", &HealthBar::_max);
//   }
// Defining it where FieldCodec.h is included makes every listed type readable.
template <class Owner>
class FieldList {
public:
    template <class Value, class Base>
    requires std::derived_from<Owner, Base> FieldList& Add(std::string name, Value Base::*member) {
        _entries.push_back(
            {name, [name, member](const Json& json, Owner* owner, FieldReader& reader) {
                 if (owner != nullptr) {
                     return reader.ReadPart(json, name, owner->*member);
                 }
                 Value scratch{};
                 return reader.ReadPart(json, name, scratch);
             }});
        return *this;
    }

    // Takes over the fields of a base type (whose own list may name its privates).
    template <class Base>
    requires std::derived_from<Owner, Base> FieldList& Include(const FieldList<Base>& base) {
        for (const auto& entry : base.Entries()) {
            _entries.push_back({entry.name, [read = entry.read](const Json& json, Owner* owner,
                                                                FieldReader& reader) {
                                    return read(json, owner, reader);
                                }});
        }
        return *this;
    }

    // Reads a JSON object of fields into `owner`, or into scratch values when it
    // is empty (checking). Fields the object leaves out keep their defaults.
    bool Read(const Json& object, Owner* owner, FieldReader& reader) const {
        if (!FieldReader::IsObject(object)) {
            return reader.Fail("expected an object of fields, got " +
                               FieldReader::Describe(object));
        }
        return FieldReader::ForEachMember(object, [&](const std::string& name, const Json& value) {
            for (const auto& entry : _entries) {
                if (entry.name == name) {
                    return entry.read(value, owner, reader);
                }
            }
            return reader.FailPart(name, "unknown field");
        });
    }

    struct Entry {
        std::string name;
        std::function<bool(const Json&, Owner*, FieldReader&)> read;
    };
    const std::vector<Entry>& Entries() const { return _entries; }

private:
    std::vector<Entry> _entries;
};

// The type's field list, built once.
template <class T>
const auto& FieldsOf() {
    static const auto list = T::Fields();
    return list;
}

template <class T>
concept HasFieldList = requires {
    T::Fields();
};

}  // namespace Engine
