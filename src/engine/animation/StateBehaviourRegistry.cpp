/*
 * Keeps one process-wide table of state behaviour types by name. Add refuses a name already taken,
 * and Find returns pointers that stay good, since entries are never removed and map nodes do not
 * move.
 */
#include "engine/animation/StateBehaviourRegistry.h"

#include <map>

#include "engine/log/Log.h"

namespace Engine {

namespace {

// Filled during static initialisation; describes the program, so no test reset.
std::map<std::string, StateBehaviourType, std::less<>>& Types() {
    static std::map<std::string, StateBehaviourType, std::less<>> types;
    return types;
}

}  // namespace

bool StateBehaviourRegistry::Add(StateBehaviourType type) {
    // Copied out first, because `type` is moved from in the same call that needs the key.
    std::string name = type.name;
    if (!Types().emplace(name, std::move(type)).second) {
        Log::Error("StateBehaviourRegistry: the state behaviour type name \"" + name +
                   "\" is registered twice; the first one stays");
        return false;
    }
    return true;
}

const StateBehaviourType* StateBehaviourRegistry::Find(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : &it->second;
}

}  // namespace Engine
