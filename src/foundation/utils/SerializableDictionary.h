/*
 * Keeps the pairs in one vector, so insertion order is preserved and a lookup scans from the
 * front. Adding goes through a search first, which keeps keys unique. For storage,
 * OnBeforeSerialize splits the pairs into two parallel arrays and OnAfterDeserialize rebuilds the
 * vector from them, while the derived class's SetValue and GetValue convert between the value and
 * its stored form. to_json and from_json drive these two steps for the plain dictionary.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/utils/ArgumentException.h"

namespace BrixelUtils {

// A root without template parameters, so that code can recognise any instantiation by its base, as
// a derived_from constraint does.
class SerializableDictionaryBase {
public:
    virtual ~SerializableDictionaryBase() = default;
};

// A dictionary that the engine's serializer can store: before serialization
// its content is copied into the arrays m_keys and m_values, after
// deserialization the arrays are poured back into the live dictionary.
// Enumeration follows insertion order, which is also the order of the arrays.
// The dictionaries of this program are small, so lookups are linear.
template <class TKey, class TValue, class TValueStorage>
class SerializableDictionaryBaseOf : public SerializableDictionaryBase {
public:
    using Pair = std::pair<TKey, TValue>;
    using Dictionary = std::vector<Pair>;

    // The indexer: a missing key raises KeyNotFoundException on read.
    const TValue& Get(const TKey& key) const {
        if (const TValue* value = Find(key)) {
            return *value;
        }
        throw KeyNotFoundException("The given key was not present in the dictionary.");
    }
    // The indexer's assignment: replaces or adds.
    void Set(const TKey& key, TValue value) {
        // Replacing keeps the entry's place in the order; a new key goes to the end.
        if (TValue* existing = Find(key)) {
            *existing = std::move(value);
        } else {
            m_dict.emplace_back(key, std::move(value));
        }
    }
    // A missing key is added with a value-initialised value, so even a plain read can grow the
    // dictionary. The reference points into the vector and may dangle after a later insertion or
    // removal.
    TValue& operator[](const TKey& key) {
        if (TValue* existing = Find(key)) {
            return *existing;
        }
        m_dict.emplace_back(key, TValue{});
        return m_dict.back().second;
    }

    // Unlike Set, this refuses an existing key and leaves its value untouched.
    void Add(const TKey& key, TValue value) {
        if (ContainsKey(key)) {
            throw ArgumentException("An item with the same key has already been added.");
        }
        m_dict.emplace_back(key, std::move(value));
    }
    void Add(Pair pair) { Add(pair.first, std::move(pair.second)); }
    bool ContainsKey(const TKey& key) const { return Find(key) != nullptr; }
    bool Contains(const Pair& pair) const {
        const TValue* value = Find(pair.first);
        return value != nullptr && *value == pair.second;
    }
    bool Remove(const TKey& key) {
        auto it = Position(key);
        if (it == m_dict.end()) {
            return false;
        }
        // Erasing shifts the later pairs down, which keeps their order but invalidates pointers
        // and references to them.
        m_dict.erase(it);
        return true;
    }
    // The value must match too: with (a, 1) stored, removing (a, 2) returns false and changes
    // nothing.
    bool Remove(const Pair& pair) { return Contains(pair) && Remove(pair.first); }
    // The value, or empty when the key is missing.
    TValue* TryGetValue(const TKey& key) { return Find(key); }
    const TValue* TryGetValue(const TKey& key) const { return Find(key); }
    void Clear() { m_dict.clear(); }
    // The destination is never grown, so it must already have room: three entries copied to index
    // 2 need a size of at least 5.
    void CopyTo(std::vector<Pair>& array, size_t index) const {
        if (array.size() < index + m_dict.size()) {
            throw ArgumentException("Destination array is not long enough.");
        }
        std::copy(m_dict.begin(), m_dict.end(), array.begin() + static_cast<std::ptrdiff_t>(index));
    }
    size_t Count() const { return m_dict.size(); }
    std::vector<TKey> Keys() const {
        std::vector<TKey> keys;
        for (const auto& pair : m_dict) {
            keys.push_back(pair.first);
        }
        return keys;
    }
    std::vector<TValue> Values() const {
        std::vector<TValue> values;
        for (const auto& pair : m_dict) {
            values.push_back(pair.second);
        }
        return values;
    }
    auto begin() { return m_dict.begin(); }
    auto end() { return m_dict.end(); }
    auto begin() const { return m_dict.begin(); }
    auto end() const { return m_dict.end(); }

    void OnBeforeSerialize() {
        m_keys.emplace();
        // Sized up front because SetValue writes by index, whereas the keys are appended. The live
        // pairs stay in place.
        m_values.emplace(m_dict.size());
        for (size_t i = 0; i < m_dict.size(); ++i) {
            m_keys->push_back(m_dict[i].first);
            SetValue(*m_values, i, m_dict[i].second);
        }
    }

    // Arrays that are missing or of different lengths leave the live content as it is.
    void OnAfterDeserialize() {
        if (!m_keys || !m_values || m_keys->size() != m_values->size()) {
            return;
        }
        // Cleared only after the length check, so rejected arrays cannot wipe the content.
        m_dict.clear();
        for (size_t i = 0; i < m_keys->size(); ++i) {
            Set((*m_keys)[i], GetValue(*m_values, i));  // a repeated key keeps the later value
        }
        m_keys.reset();
        m_values.reset();
    }

    // The serialized arrays; empty (null) outside serialization.
    std::optional<std::vector<TKey>> m_keys;
    std::optional<std::vector<TValueStorage>> m_values;

protected:
    // Both hooks may rely on slot i existing, as the callers size or check the storage beforehand.
    virtual void SetValue(std::vector<TValueStorage>& storage, size_t i, const TValue& value) = 0;
    virtual TValue GetValue(const std::vector<TValueStorage>& storage, size_t i) = 0;

private:
    TValue* Find(const TKey& key) {
        auto it = Position(key);
        return it == m_dict.end() ? nullptr : &it->second;
    }
    const TValue* Find(const TKey& key) const {
        auto it = std::find_if(m_dict.begin(), m_dict.end(),
                               [&](const Pair& p) { return p.first == key; });
        return it == m_dict.end() ? nullptr : &it->second;
    }
    // Yields an iterator rather than a pointer, since Remove needs one to erase.
    typename Dictionary::iterator Position(const TKey& key) {
        return std::find_if(m_dict.begin(), m_dict.end(),
                            [&](const Pair& p) { return p.first == key; });
    }

    // Keys must stay unique here: searches stop at the first match, so a second entry with the
    // same key would be out of reach.
    Dictionary m_dict;
};

// The plain case, where values are stored as they are and the hooks merely copy.
template <class TKey, class TValue>
class SerializableDictionary : public SerializableDictionaryBaseOf<TKey, TValue, TValue> {
protected:
    void SetValue(std::vector<TValue>& storage, size_t i, const TValue& value) override {
        storage[i] = value;
    }
    TValue GetValue(const std::vector<TValue>& storage, size_t i) override { return storage[i]; }
};

// The serialized form: {"m_keys": [...], "m_values": [...]}.
template <class BasicJsonType, class TKey, class TValue>
void to_json(BasicJsonType& json, const SerializableDictionary<TKey, TValue>& dictionary) {
    // Works on a copy because the source is const and OnBeforeSerialize fills the member arrays.
    SerializableDictionary<TKey, TValue> copy = dictionary;
    copy.OnBeforeSerialize();
    json = BasicJsonType::object();
    json["m_keys"] = *copy.m_keys;
    json["m_values"] = *copy.m_values;
}

// A member that is absent or not an array is skipped. If its array was null before,
// OnAfterDeserialize then returns early and the dictionary keeps its earlier content.
template <class BasicJsonType, class TKey, class TValue>
void from_json(const BasicJsonType& json, SerializableDictionary<TKey, TValue>& dictionary) {
    if (json.contains("m_keys") && json.at("m_keys").is_array()) {
        dictionary.m_keys = json.at("m_keys").template get<std::vector<TKey>>();
    }
    if (json.contains("m_values") && json.at("m_values").is_array()) {
        dictionary.m_values = json.at("m_values").template get<std::vector<TValue>>();
    }
    dictionary.OnAfterDeserialize();
}

}  // namespace BrixelUtils
