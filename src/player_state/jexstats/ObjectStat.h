#pragma once

#include <any>
#include <string>
#include <type_traits>

#include "player_state/jexstats/StatJson.h"
#include "player_state/jexstats/StringStat.h"
#include "player_state/jexstats/models/IObservableModel.h"
#include "player_state/jexstats/models/SameValue.h"

namespace Plugins::JexStats {

// A stat whose value is a model object, kept as the model's JSON text in Current. A
// change of one of the model's properties marks the stat dirty. Files that instantiate
// it include the full JSON header (the model's to_json and from_json live there).
template <class T>
class ObjectStat : public StringStat {
    static_assert(std::is_base_of_v<Jexora::Plugins::JexStats::Models::IObservableModel, T>,
                  "an object stat keeps a model");

public:
    // Empty text (a default model) or the model's JSON.
    explicit ObjectStat(const std::string& current = {}) : StringStat(current) {
        if (!current.empty()) {
            _objectModel = StatJson::Parse<T>(current);
        }
        _objectModel.PropertyChanged.Add({this, &ObjectStat::OnPropertyChanged});
    }

    const StatType& GetStatType() const override {
        return StatType::Of<Jexora::Plugins::JexStats::Models::IObservableModel>();
    }

    const T& ObjectModel() const { return _objectModel; }
    // The model object stays and keeps its listeners; it takes the new one's data.
    void SetObjectModel(const T& model) { _objectModel = model; }

    void Reconstruct(const std::string& value) override {
        const T parsed = value.empty() ? T() : StatJson::Parse<T>(value);
        Current = value;
        SetObjectModel(parsed);
    }

    // True when `obj` differs from the model (by its ==, or by its JSON without one).
    bool SerializeObject(const T& obj) {
        if (Jexora::Plugins::JexStats::Models::SameValue<T>(obj)(_objectModel)) {
            return false;
        }
        Current = StatJson::Serialize(obj);
        SetObjectModel(obj);
        SetIsDirty(true);
        return true;
    }
    // Text that is not the model's JSON throws ArgumentException and changes nothing.
    bool ParseString(const std::string& value) {
        if (value == Current) {
            return false;
        }
        const T parsed = StatJson::Parse<T>(value);
        Current = value;
        SetObjectModel(parsed);
        SetIsDirty(true);
        return true;
    }

protected:
    std::any GetBoxed(const StatType& type) override {
        if (!(type == StatType::Of<T>())) {
            throw InvalidCastException();
        }
        return &_objectModel;
    }

    bool SetBoxed(const StatType& type, std::any value) override {
        if (type == StatType::Of<T>()) {
            return SerializeObject(std::any_cast<const T&>(value));
        }
        if (type == StatType::Of<std::string>()) {
            return ParseString(std::any_cast<const std::string&>(value));
        }
        throw InvalidCastException("Cannot cast value of type " + type.Name() + " to type " +
                                   StatType::Of<T>().Name());
    }

private:
    void OnPropertyChanged() {
        Current = StatJson::Serialize(_objectModel);
        SetIsDirty(true);
    }

    T _objectModel;
};

}  // namespace Plugins::JexStats
