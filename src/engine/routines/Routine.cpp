#include "engine/routines/Routine.h"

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

std::string_view Routine::Definition() const {
    return _handle ? std::string_view(_handle.promise()._definition) : std::string_view();
}

Routine::Yield Routine::TakeCurrent() {
    return std::move(_handle.promise()._current);
}

}  // namespace Engine
