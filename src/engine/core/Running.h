#pragma once

#include <stdexcept>
#include <utility>

namespace Engine {

// The one T of the running frame loop, for code that is not handed it (Scene::Current(),
// Time, tweens). A Scope makes a value the running one and restores the one before when
// it ends, so a loop constructed inside another hands the outer one back. Main thread only.
template <class T>
class Running {
public:
    static T* Get() { return _current; }
    // The running one; throws when no Runtime runs.
    static T& Require() {
        if (_current == nullptr) {
            throw std::logic_error("No Engine::Runtime is running");
        }
        return *_current;
    }

    class Scope {
    public:
        explicit Scope(T& value) : _previous(std::exchange(_current, &value)) {}
        ~Scope() { _current = _previous; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        T* _previous;
    };

private:
    static inline T* _current = nullptr;
};

}  // namespace Engine
