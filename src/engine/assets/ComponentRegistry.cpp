/*
 * Keeps one process-wide table of component types, looked up by name through Find and by C++ type
 * through NameOf. Pointers from Find stay valid, since entries are never removed and map nodes do
 * not move.
 */
#include "engine/assets/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "engine/log/Log.h"

namespace Engine {

namespace {

// Registrations happen during static initialisation and are never undone:
// they describe the program, not its state.
std::map<std::string, ComponentType, std::less<>>& Types() {
    static std::map<std::string, ComponentType, std::less<>> types;
    return types;
}

}  // namespace

bool ComponentRegistry::Add(ComponentType type) {
    // Copied out first, because `type` is moved from in the same call that needs the key.
    std::string name = type.name;
    if (!Types().emplace(name, std::move(type)).second) {
        Log::Error("ComponentRegistry: the component type name \"" + name +
                   "\" is registered twice; the first one stays");
        return false;
    }
    return true;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : &it->second;
}

std::string ComponentRegistry::NameOf(const std::type_info& type) {
    // The table is ordered by name, so a type has to be searched for; of two names for one type,
    // the one that sorts first wins.
    for (const auto& [name, registered] : Types()) {
        if (registered.type == std::type_index(type)) {
            return name;
        }
    }
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free. On failure the raw type
    // name is returned.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

}  // namespace Engine
