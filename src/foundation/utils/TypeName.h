#pragma once

#include <string>
#include <typeinfo>

namespace BrixelUtils {

// The full, readable name of a type ("Game::Scripts::Controllers::GameController").
std::string Demangle(const char* mangled);

template <class T>
std::string FullTypeName() {
    return Demangle(typeid(T).name());
}

}  // namespace BrixelUtils
