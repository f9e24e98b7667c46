#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

#include "foundation/utils/TypeName.h"

namespace Plugins::JexStats {

// The descriptor of a stat's value type: identity for the exact checks, and a readable
// name for the checks by name ("the type's name contains ObservableList") and for
// messages. One descriptor per type, made at its first use.
class StatType {
public:
    template <class T>
    static const StatType& Of() {
        static const StatType type(typeid(T), NameOf<T>());
        return type;
    }

    const std::string& Name() const { return _name; }
    bool NameContains(const std::string& fragment) const {
        return _name.find(fragment) != std::string::npos;
    }

    friend bool operator==(const StatType& a, const StatType& b) { return *a._info == *b._info; }

private:
    StatType(const std::type_info& info, std::string name) : _info(&info), _name(std::move(name)) {}

    template <class T>
    static std::string NameOf() {
        if constexpr (std::is_same_v<T, std::string>) {
            return "std::string";  // rather than the library's inner template name
        } else {
            return BrixelUtils::FullTypeName<T>();
        }
    }

    const std::type_info* _info;
    std::string _name;
};

}  // namespace Plugins::JexStats
