#pragma once

#include <algorithm>
#include <concepts>
#include <utility>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "foundation/utils/SerializableDictionary.h"

// Scene files write a dictionary field the way the serializer stores one:
// {"m_keys": [...], "m_values": [...]}, matched by position. Include this where
// a type that has such a field defines its Fields().
template <class D>
requires std::derived_from<D, BrixelUtils::SerializableDictionaryBase>
struct Engine::FieldCodec<D> {
    using Key = typename D::Pair::first_type;
    using Value = typename D::Pair::second_type;

    static bool Read(const Engine::Json& json, D& out, Engine::FieldReader& reader) {
        const Engine::Json* keys = Engine::FieldReader::Member(json, "m_keys");
        const Engine::Json* values = Engine::FieldReader::Member(json, "m_values");
        if (keys == nullptr || values == nullptr) {
            return reader.Fail(R"(expected {"m_keys": [...], "m_values": [...]})");
        }
        std::vector<Key> readKeys;
        std::vector<Value> readValues;
        if (!reader.ReadPart(*keys, "m_keys", readKeys) ||
            !reader.ReadPart(*values, "m_values", readValues)) {
            return false;
        }
        if (readKeys.size() != readValues.size()) {
            return reader.Fail("m_keys and m_values differ in length");
        }
        // A repeated key in hand-written data is a slip, not an update.
        for (auto key = readKeys.begin(); key != readKeys.end(); ++key) {
            if (std::find(readKeys.begin(), key, *key) != key) {
                return reader.FailPart("m_keys", "a key is repeated");
            }
        }
        out.Clear();
        for (size_t i = 0; i < readKeys.size(); ++i) {
            out.Set(readKeys[i], std::move(readValues[i]));
        }
        return true;
    }
};
