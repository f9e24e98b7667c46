#pragma once

#include <any>
#include <string>
#include <string_view>

#include "player_state/jexstats/StatJson.h"
#include "player_state/jexstats/StringStat.h"

namespace Plugins::JexStats {

// A stat whose value is an observable collection, kept as the collection's JSON text in
// Current. Changes made through the collection mark the stat dirty; Set takes a whole new
// JSON text and refills the same collection object, so its listeners stay, and raises
// Changed once.
template <class TCollection>
class CollectionStat : public StringStat {
public:
    const StatType& GetStatType() const override { return StatType::Of<TCollection>(); }
    // Any type named like this stat's kind of collection passes; reading it as another
    // instantiation of that kind then fails as a cast.
    void ValidateType(const StatType& type) const override {
        if (!type.NameContains(_typeNameFragment)) {
            throw InvalidCastException();
        }
    }
    // Stored text: parsed first, so that text that is not the collection's JSON
    // (ArgumentException) leaves the stat as it was.
    void Reconstruct(const std::string& value) override {
        TCollection parsed = value.empty() ? TCollection() : StatJson::Parse<TCollection>(value);
        Current = value;
        _collection = parsed;
    }

protected:
    CollectionStat(const std::string& current, std::string typeNameFragment)
        : StringStat(current), _typeNameFragment(std::move(typeNameFragment)) {
        if (!current.empty()) {
            _collection = StatJson::Parse<TCollection>(current);
        }
        Current = StatJson::Serialize(_collection);
        _collection.Changed.Add({this, &CollectionStat::OnCollectionChanged});
    }

    std::any GetBoxed(const StatType& type) override {
        ValidateType(type);
        return &_collection;
    }

    // Only JSON text is accepted; text that is not the collection's JSON throws
    // ArgumentException and changes nothing.
    bool SetBoxed(const StatType& type, std::any value) override {
        if (!(type == StatType::Of<std::string>())) {
            throw InvalidCastException();
        }
        std::string& text = std::any_cast<std::string&>(value);
        if (text == Current) {
            return false;
        }
        const TCollection parsed = StatJson::Parse<TCollection>(text);
        // The same collection object takes the items (its listeners stay) without a word,
        // then says so once: one Changed and one serialisation, however many items.
        _collection = parsed;
        _collection.RaiseChangedEvent();
        return true;
    }

private:
    // The text first, so that Changed listeners already read the new one.
    void OnCollectionChanged() {
        Current = StatJson::Serialize(_collection);
        SetIsDirty(true);
    }

    std::string _typeNameFragment;
    TCollection _collection;
};

}  // namespace Plugins::JexStats
