/*
 * Manages the coroutine frame through a handle with one owner: moving empties the source, so a
 * frame is destroyed once.
 */
#include "engine/routines/Routine.h"

#include <set>
#include <string>

#include <fmt/format.h>

namespace Engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) {
        _handle.destroy();
    }
}

const char* RoutinePromise::DefinitionName(const char* function, const char* file, int line) {
    // Set nodes stay put as others are added, so the returned pointer lasts, and a repeated
    // definition gets the same one.
    static std::set<std::string, std::less<>> names;
    return names.insert(fmt::format("{}:{} {}", file, line, function)).first->c_str();
}

std::string_view Routine::Definition() const {
    return _handle ? std::string_view(_handle.promise()._definition) : std::string_view();
}

Routine::Yield Routine::TakeCurrent() {
    return std::move(_handle.promise()._current);
}

}  // namespace Engine
