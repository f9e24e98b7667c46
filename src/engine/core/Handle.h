#pragma once

#include <memory>

#include "engine/core/Object.h"

namespace Engine {

// A reference that may outlive its target: it reads as empty once the target
// has been destroyed, the way "the object has been destroyed" checks read.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* target) : _target(target) {  // NOLINT: implicit on purpose, like a pointer
        if (target != nullptr) {
            _life = static_cast<const Object*>(target)->Liveness();
        }
    }

    T* Get() const { return _life.expired() ? nullptr : _target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Handle(); }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    T* _target = nullptr;
    std::weak_ptr<const void> _life;
};

}  // namespace Engine
