#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Object.h"

namespace Engine {

template <class...>
class Event;

namespace DelegateDetail {
inline uint64_t NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace DelegateDetail

// A callable with an identity. Two delegates bound to the same object and
// member function compare equal (so a handler can be removed by naming it
// again); a delegate made from a lambda equals only its own copies. A delegate
// bound to a scene object reports itself dead once that object is destroyed.
template <class... Args>
class Delegate {
public:
    Delegate() = default;

    template <class F>
    requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, Delegate>)
        Delegate(F&& function)  // NOLINT: implicit, so that lambdas can be passed as handlers
        : _function(std::forward<F>(function)), _id(DelegateDetail::NextId()) {}

    template <class T>
    Delegate(T* instance, void (T::*method)(Args...))
        : _function([instance, method](Args... args) { (instance->*method)(args...); }),
          _instance(instance),
          _type(&typeid(T)) {
        static_assert(sizeof(method) <= sizeof(_method));
        std::memcpy(_method.data(), &method, sizeof(method));
        if constexpr (std::is_base_of_v<Object, T>) {
            _life = static_cast<const Object*>(instance)->Liveness();
            _tracksLife = true;
        }
    }

    explicit operator bool() const { return static_cast<bool>(_function); }
    void operator()(Args... args) const { _function(args...); }
    // False once the object it is bound to has been destroyed.
    bool IsAlive() const { return !_tracksLife || !_life.expired(); }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (a._instance || b._instance) {
            return a._instance == b._instance && a._type == b._type && a._method == b._method;
        }
        return a._id == b._id;
    }

private:
    template <class...>
    friend class Event;

    Delegate(uint64_t id, std::function<void(Args...)> function)
        : _function(std::move(function)), _id(id) {}

    std::function<void(Args...)> _function;
    const void* _instance = nullptr;
    const std::type_info* _type = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> _method{};
    uint64_t _id = 0;
    std::weak_ptr<const void> _life;
    bool _tracksLife = false;
};

}  // namespace Engine
