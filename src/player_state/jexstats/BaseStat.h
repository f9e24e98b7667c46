#pragma once

#include <any>
#include <type_traits>
#include <utility>

#include "engine/events/Event.h"
#include "player_state/jexstats/InvalidCastException.h"
#include "player_state/jexstats/StatType.h"
#include "player_state/jexstats/models/IObservableModel.h"
#include "player_state/jexstats/models/ObservableCollection.h"

namespace Plugins::JexStats {

// Collections and models are handed out as the stat's own object, so that changes made
// through them reach the stat; plain values are copies.
template <class T>
inline constexpr bool IsStatObject =
    std::is_base_of_v<Jexora::Plugins::JexStats::Models::ObservableCollection, T> ||
    std::is_base_of_v<Jexora::Plugins::JexStats::Models::IObservableModel, T>;

template <class T>
using StatResult = std::conditional_t<IsStatObject<T>, T&, T>;

// A named, typed value with a dirty flag. Get<T> and Set<T> are a typed front over a
// core that each stat implements on boxed values: the core checks the requested type
// against the stat's own and throws InvalidCastException when they do not fit.
class BaseStat {
public:
    BaseStat() = default;
    BaseStat(const BaseStat&) = delete;
    BaseStat& operator=(const BaseStat&) = delete;
    virtual ~BaseStat() = default;

    // Raised each time the stat is marked dirty.
    Engine::Event<> Changed;

    bool IsDirty() const { return _isDirty; }
    // Raises Changed for every true written, also when the flag was already set.
    void SetIsDirty(bool value);

    template <class T>
    StatResult<T> Get() {
        std::any boxed = GetBoxed(StatType::Of<T>());
        if constexpr (IsStatObject<T>) {
            T** object = std::any_cast<T*>(&boxed);
            if (object == nullptr) {
                throw InvalidCastException();
            }
            return **object;
        } else {
            T* value = std::any_cast<T>(&boxed);
            if (value == nullptr) {
                throw InvalidCastException();
            }
            return std::move(*value);
        }
    }
    // True when the stored value changed. T is always named (Set<std::string>("..."),
    // not a deduced const char*), as the type checks go by it.
    template <class T>
    bool Set(std::type_identity_t<T> value) {
        return SetBoxed(StatType::Of<T>(), std::any(std::move(value)));
    }

    virtual const StatType& GetStatType() const = 0;
    // Throws InvalidCastException (no message) unless `type` is the stat's type.
    virtual void ValidateType(const StatType& type) const;

protected:
    // The current value as `type`, after the stat's type check: a value, or a pointer
    // to the stat's collection or model.
    virtual std::any GetBoxed(const StatType& type) = 0;
    // Marks the stat dirty and reports a change; the concrete stats store the value.
    virtual bool SetBoxed(const StatType& type, std::any value);

    bool _isDirty = false;
};

}  // namespace Plugins::JexStats
