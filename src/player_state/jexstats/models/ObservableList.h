#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/JsonNumber.h"
#include "player_state/jexstats/models/IObservableModel.h"
#include "player_state/jexstats/models/ObservableCollection.h"
#include "player_state/jexstats/models/SameValue.h"

namespace Jexora::Plugins::JexStats::Models {

// A list that raises Changed after each change. Items that are models are watched: a
// change of one of their properties raises the list's Changed too. Items live in
// nodes that never move, so that watch stays on the item while others come and go;
// the lists kept as stats are small, so indexing walks the nodes.
//
// Serialized form: {"_list": [...]}. Files that convert lists to or from JSON include
// the full JSON header.
template <class T>
class ObservableList : public ObservableCollection {
public:
    static constexpr bool HoldsModels = std::is_base_of_v<IObservableModel, T>;
    using const_iterator = typename std::list<T>::const_iterator;

    ObservableList() = default;
    // The items of a deserialized list; raises nothing.
    explicit ObservableList(std::vector<T> items) {
        for (T& item : items) {
            Watch(_list.emplace_back(std::move(item)));
        }
    }
    ObservableList(const ObservableList& other) : ObservableCollection(other) {
        for (const T& item : other._list) {
            Watch(_list.emplace_back(item));
        }
    }
    // Takes the other's items and keeps this list's own listeners; raises nothing.
    ObservableList& operator=(const ObservableList& other) {
        if (this != &other) {
            _list.clear();
            for (const T& item : other._list) {
                Watch(_list.emplace_back(item));
            }
        }
        return *this;
    }

    size_t Count() const { return _list.size(); }
    const T& operator[](size_t index) const { return *Position(index); }
    // A model item itself, to change its properties (which raises Changed).
    T& operator[](size_t index) requires HoldsModels { return *Position(index); }
    // The indexer's assignment. A model keeps being watched: the node stays.
    void Set(size_t index, T item) {
        *Position(index) = std::move(item);
        RaiseChangedEvent();
    }

    void Add(T item) {
        Watch(_list.emplace_back(std::move(item)));
        RaiseChangedEvent();
    }
    bool Remove(const T& item) {
        auto it = std::find_if(_list.begin(), _list.end(), SameValue<T>(item));
        if (it == _list.end()) {
            return false;
        }
        Unwatch(*it);
        _list.erase(it);
        RaiseChangedEvent();
        return true;
    }
    void RemoveAt(size_t index) {
        auto it = Position(index);
        Unwatch(*it);
        _list.erase(it);
        RaiseChangedEvent();
    }
    // Removes the items from the last to the first, then raises Changed once.
    void Clear() {
        while (!_list.empty()) {
            Unwatch(_list.back());
            _list.pop_back();
        }
        RaiseChangedEvent();
    }
    bool Contains(const T& item) const {
        return std::find_if(_list.begin(), _list.end(), SameValue<T>(item)) != _list.end();
    }

    const_iterator begin() const { return _list.begin(); }
    const_iterator end() const { return _list.end(); }

private:
    typename std::list<T>::iterator Position(size_t index) {
        if (index >= _list.size()) {
            throw std::out_of_range("Index was out of range.");
        }
        return std::next(_list.begin(), static_cast<std::ptrdiff_t>(index));
    }
    typename std::list<T>::const_iterator Position(size_t index) const {
        if (index >= _list.size()) {
            throw std::out_of_range("Index was out of range.");
        }
        return std::next(_list.begin(), static_cast<std::ptrdiff_t>(index));
    }
    void Watch(T& item) {
        if constexpr (HoldsModels) {
            item.PropertyChanged.Add({static_cast<ObservableCollection*>(this),
                                      &ObservableCollection::RaiseChangedEvent});
        }
    }
    void Unwatch(T& item) {
        if constexpr (HoldsModels) {
            item.PropertyChanged.Remove({static_cast<ObservableCollection*>(this),
                                         &ObservableCollection::RaiseChangedEvent});
        }
    }

    std::list<T> _list;
};

template <class BasicJsonType, class T>
void to_json(BasicJsonType& json, const ObservableList<T>& list) {
    BasicJsonType items = BasicJsonType::array();
    for (const T& item : list) {
        items.emplace_back(item);
    }
    json = BasicJsonType::object();
    json["_list"] = std::move(items);
}

// A missing "_list" is an empty list; one that is not an array of items fails.
template <class BasicJsonType, class T>
void from_json(const BasicJsonType& json, ObservableList<T>& list) {
    std::vector<T> items;
    if (json.contains("_list") && !json.at("_list").is_null()) {
        items = Engine::JsonNumber::ItemsAs<T>(json.at("_list"));
    }
    list = ObservableList<T>(std::move(items));
}

}  // namespace Jexora::Plugins::JexStats::Models
