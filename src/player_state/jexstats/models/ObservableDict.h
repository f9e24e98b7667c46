#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/json/JsonNumber.h"
#include "foundation/utils/ArgumentException.h"
#include "player_state/jexstats/models/IObservableModel.h"
#include "player_state/jexstats/models/ObservableCollection.h"

namespace Jexora::Plugins::JexStats::Models {

// A dictionary that raises Changed after each change, in insertion order. Values that
// are models are watched: a change of one of their properties raises the dictionary's
// Changed too. Entries live in nodes that never move, so that watch stays on the value;
// the dictionaries kept as stats are small, so lookups are linear.
//
// Serialized form: {"_keys": [...], "_values": [...]}, matched by position. Files that
// convert dictionaries to or from JSON include the full JSON header.
template <class TKey, class TValue>
class ObservableDict : public ObservableCollection {
public:
    static constexpr bool HoldsModels = std::is_base_of_v<IObservableModel, TValue>;
    using Pair = std::pair<TKey, TValue>;
    using const_iterator = typename std::list<Pair>::const_iterator;

    ObservableDict() = default;
    ObservableDict(const ObservableDict& other) : ObservableCollection(other) { CopyFrom(other); }
    // Takes the other's entries and keeps this dictionary's own listeners; raises nothing.
    ObservableDict& operator=(const ObservableDict& other) {
        if (this != &other) {
            _dict.clear();
            CopyFrom(other);
        }
        return *this;
    }

    size_t Count() const { return _dict.size(); }
    bool ContainsKey(const TKey& key) const { return Find(key) != nullptr; }
    const TValue* TryGetValue(const TKey& key) const { return Find(key); }
    // The indexer's read: a missing key raises KeyNotFoundException.
    const TValue& operator[](const TKey& key) const { return Existing(key); }
    // A model value itself, to change its properties (which raises Changed).
    TValue& operator[](const TKey& key) requires HoldsModels {
        if (TValue* value = Find(key)) {
            return *value;
        }
        return Missing(key);
    }
    // The indexer's assignment: replaces or adds, then raises Changed. A value that is a
    // model is watched either way, so that its later changes are stored too.
    void Set(const TKey& key, TValue value) {
        if (TValue* existing = Find(key)) {
            *existing = std::move(value);
        } else {
            Watch(_dict.emplace_back(key, std::move(value)).second);
        }
        RaiseChangedEvent();
    }

    void Add(const TKey& key, TValue value) {
        if (ContainsKey(key)) {
            throw BrixelUtils::ArgumentException(
                "An item with the same key has already been added.");
        }
        Watch(_dict.emplace_back(key, std::move(value)).second);
        RaiseChangedEvent();
    }
    void Add(const Pair& pair) { Add(pair.first, pair.second); }
    bool Remove(const TKey& key) {
        for (auto it = _dict.begin(); it != _dict.end(); ++it) {
            if (it->first == key) {
                Unwatch(it->second);
                _dict.erase(it);
                RaiseChangedEvent();
                return true;
            }
        }
        return false;
    }
    void Clear() {
        for (Pair& pair : _dict) {
            Unwatch(pair.second);
        }
        _dict.clear();
        RaiseChangedEvent();
    }

    std::vector<TKey> Keys() const {
        std::vector<TKey> keys;
        for (const Pair& pair : _dict) {
            keys.push_back(pair.first);
        }
        return keys;
    }
    std::vector<TValue> Values() const {
        std::vector<TValue> values;
        for (const Pair& pair : _dict) {
            values.push_back(pair.second);
        }
        return values;
    }

    const_iterator begin() const { return _dict.begin(); }
    const_iterator end() const { return _dict.end(); }

    // Fills the serialized arrays from the entries (both empty for an empty dictionary).
    void OnBeforeSerialize() {
        _keys.reset();
        _values.reset();
        if (_dict.empty()) {
            return;
        }
        _keys.emplace();
        _values.emplace();
        for (const Pair& pair : _dict) {
            _keys->push_back(pair.first);
            _values->push_back(pair.second);
        }
    }
    // Rebuilds the entries from the arrays when both are there (a key without a value
    // gets the default value, a repeated key the later one), then lets them go. The
    // arrays may come from outside, so the rebuild stays linear in their length for
    // hashable keys.
    void OnAfterDeserialize() {
        if (_keys && _values) {
            _dict.clear();
            Buckets seen;
            for (size_t i = 0; i < _keys->size(); ++i) {
                const TKey& key = (*_keys)[i];
                TValue value = i < _values->size() ? (*_values)[i] : TValue{};
                if (Pair* existing = FindAmong(seen, key)) {
                    existing->second = std::move(value);
                } else {
                    Pair& stored = _dict.emplace_back(key, std::move(value));
                    Watch(stored.second);
                    seen[BucketOf(key)].push_back(&stored);
                }
            }
        }
        _keys.reset();
        _values.reset();
    }

    // The serialized arrays; empty outside serialization.
    std::optional<std::vector<TKey>> _keys;
    std::optional<std::vector<TValue>> _values;

private:
    // Keys without a hash share one bucket: linear, as the other lookups are.
    static size_t BucketOf(const TKey& key) {
        if constexpr (requires { std::hash<TKey>{}(key); }) {
            return std::hash<TKey>{}(key);
        } else {
            return 0;
        }
    }
    using Buckets = std::unordered_map<size_t, std::vector<Pair*>>;
    static Pair* FindAmong(const Buckets& seen, const TKey& key) {
        auto bucket = seen.find(BucketOf(key));
        if (bucket != seen.end()) {
            for (Pair* pair : bucket->second) {
                if (pair->first == key) {
                    return pair;
                }
            }
        }
        return nullptr;
    }
    void CopyFrom(const ObservableDict& other) {
        for (const Pair& pair : other._dict) {
            Watch(_dict.emplace_back(pair).second);
        }
    }
    const TValue* Find(const TKey& key) const {
        for (const Pair& pair : _dict) {
            if (pair.first == key) {
                return &pair.second;
            }
        }
        return nullptr;
    }
    TValue* Find(const TKey& key) { return const_cast<TValue*>(std::as_const(*this).Find(key)); }
    const TValue& Existing(const TKey& key) const {
        if (const TValue* value = Find(key)) {
            return *value;
        }
        return Missing(key);
    }
    [[noreturn]] static TValue& Missing(const TKey&) {
        throw BrixelUtils::KeyNotFoundException("The given key was not present in the dictionary.");
    }
    void Watch(TValue& value) {
        if constexpr (HoldsModels) {
            value.PropertyChanged.Add({static_cast<ObservableCollection*>(this),
                                       &ObservableCollection::RaiseChangedEvent});
        }
    }
    void Unwatch(TValue& value) {
        if constexpr (HoldsModels) {
            value.PropertyChanged.Remove({static_cast<ObservableCollection*>(this),
                                          &ObservableCollection::RaiseChangedEvent});
        }
    }

    std::list<Pair> _dict;
};

template <class BasicJsonType, class TKey, class TValue>
void to_json(BasicJsonType& json, const ObservableDict<TKey, TValue>& dict) {
    ObservableDict<TKey, TValue> copy = dict;
    copy.OnBeforeSerialize();
    json = BasicJsonType::object();
    json["_keys"] = copy._keys ? BasicJsonType(*copy._keys) : BasicJsonType::array();
    json["_values"] = copy._values ? BasicJsonType(*copy._values) : BasicJsonType::array();
}

// Missing or null arrays give an empty dictionary; arrays of the wrong items fail.
template <class BasicJsonType, class TKey, class TValue>
void from_json(const BasicJsonType& json, ObservableDict<TKey, TValue>& dict) {
    dict = ObservableDict<TKey, TValue>();
    if (json.contains("_keys") && !json.at("_keys").is_null()) {
        dict._keys = Engine::JsonNumber::ItemsAs<TKey>(json.at("_keys"));
    }
    if (json.contains("_values") && !json.at("_values").is_null()) {
        dict._values = Engine::JsonNumber::ItemsAs<TValue>(json.at("_values"));
    }
    dict.OnAfterDeserialize();
}

}  // namespace Jexora::Plugins::JexStats::Models
