#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <source_location>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/routines/CustomWait.h"
#include "engine/routines/FramePool.h"
#include "engine/routines/Waits.h"

namespace Engine {

class RoutinePromise;

// A resumable routine: a C++20 coroutine that co_yields what it waits for.
// It is stepped like an enumerator: MoveNext() runs it to its next yield,
// Current() tells what it yielded. The host (RoutineHost) does the waiting.
//
//   Routine Blink(Light& light) {
//       for (;;) { light.Toggle(); co_yield WaitSeconds{0.5}; }
//   }
class Routine {
public:
    using promise_type = RoutinePromise;

    Routine() = default;
    explicit Routine(std::coroutine_handle<RoutinePromise> handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_handle); }
    bool Done() const { return !_handle || _handle.done(); }
    // Runs to the next yield; false once the routine has ended. An exception
    // thrown by the routine comes out of here, and the routine is then ended.
    // Inline: the routine host calls it for every routine every frame.
    inline bool MoveNext();
    // The host's quick step for a routine whose last yield was nothing: resumes
    // it and tells whether it yielded nothing again. When not, FinishStep()
    // ends the step as MoveNext would (rethrows, or tells whether it goes on).
    inline bool ResumeAfterNextFrame();
    inline bool FinishStep();
    // The identity of the function that made this routine: the same for every
    // routine of one definition, different between definitions.
    std::string_view Definition() const;

    // What the routine yielded last (valid after MoveNext returned true).
    class Yield;
    inline Yield& Current();
    Yield TakeCurrent();

private:
    // Rethrows what the step threw, or tells whether the routine goes on.
    static inline bool Settle(std::coroutine_handle<RoutinePromise> handle);

    std::coroutine_handle<RoutinePromise> _handle;
};

struct NextFrame {};

class Routine::Yield {
public:
    // Small on purpose: it lives in every coroutine frame, and a frame that fits
    // one cache line keeps the host's pass over thousands of routines quick. So
    // the rare condition is boxed, and an exception the routine threw waits here
    // for MoveNext to rethrow it.
    using Value = std::variant<NextFrame, WaitSeconds, WaitRealSeconds, WaitEndOfFrame,
                               WaitFixedStep, std::unique_ptr<WaitUntil>,
                               std::shared_ptr<CustomWait>, Routine, std::exception_ptr>;

    Yield() = default;
    template <class T>
    explicit Yield(T&& value) : _value(std::forward<T>(value)) {}

    Value& Get() { return _value; }
    const Value& Get() const { return _value; }

private:
    Value _value;
};

class RoutinePromise {
public:
    // The default argument is evaluated inside the coroutine, so it names the
    // function that defines the routine.
#ifdef __cpp_lib_source_location
    explicit RoutinePromise(std::source_location where = std::source_location::current())
        : _definition(where.function_name()) {}
#else
    // clang 14 has no std::source_location. Its builtins name the function
    // without its class, so the place of the definition tells apart functions
    // of one name.
    explicit RoutinePromise(const char* function = __builtin_FUNCTION(),
                            const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : _definition(DefinitionName(function, file, line)) {}
#endif

    Routine get_return_object() {
        return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept {
        return {};
    }
    std::suspend_always final_suspend() noexcept {
        return {};
    }
    void return_void() {}
    void unhandled_exception() {
        _current = Routine::Yield(std::current_exception());
    }

    // MoveNext leaves NextFrame in place before each step, so the commonest
    // yield has nothing to store.
    std::suspend_always yield_value(std::nullptr_t) {
        if (!std::holds_alternative<NextFrame>(_current.Get())) {
            _current = Routine::Yield();
        }
        return {};
    }
    std::suspend_always yield_value(WaitSeconds wait) {
        return Store(wait);
    }
    std::suspend_always yield_value(WaitRealSeconds wait) {
        return Store(wait);
    }
    std::suspend_always yield_value(WaitEndOfFrame wait) {
        return Store(wait);
    }
    std::suspend_always yield_value(WaitFixedStep wait) {
        return Store(wait);
    }
    std::suspend_always yield_value(WaitUntil wait) {
        return Store(std::make_unique<WaitUntil>(std::move(wait)));
    }
    std::suspend_always yield_value(std::shared_ptr<CustomWait> wait) {
        return Store(std::move(wait));
    }
    std::suspend_always yield_value(Routine&& nested) {
        return Store(std::move(nested));
    }
    // Re-yields what another routine yielded (wrappers forward their inner waits).
    std::suspend_always yield_value(Routine::Yield&& forwarded) {
        _current = std::move(forwarded);
        return {};
    }

    static void* operator new(std::size_t size) {
        return FramePool::Allocate(size);
    }
    static void operator delete(void* frame, std::size_t size) noexcept {
        FramePool::Release(frame, size);
    }

private:
    friend class Routine;

    template <class T>
    std::suspend_always Store(T&& value) {
        _current = Routine::Yield(std::forward<T>(value));
        return {};
    }

    // One lasting text per definition, made once.
    static const char* DefinitionName(const char* function, const char* file, int line);

    const char* _definition;
    Routine::Yield _current;
};

inline Routine::Yield& Routine::Current() {
    return _handle.promise()._current;
}

inline bool Routine::MoveNext() {
    if (Done()) {
        return false;
    }
    // Only locals after the resume: the step may start routines, and the host
    // that holds this Routine may move it meanwhile.
    const std::coroutine_handle<RoutinePromise> handle = _handle;
    RoutinePromise& promise = handle.promise();
    // What the last step yielded is let go before the next one runs.
    if (!std::holds_alternative<NextFrame>(promise._current.Get())) {
        promise._current = Yield();
    }
    handle.resume();
    return Settle(handle);
}

inline bool Routine::ResumeAfterNextFrame() {
    // Locals only, as in MoveNext. A NextFrame yield left nothing to let go.
    const std::coroutine_handle<RoutinePromise> handle = _handle;
    handle.resume();
    return !handle.done() && std::holds_alternative<NextFrame>(handle.promise()._current.Get());
}

inline bool Routine::FinishStep() {
    return Settle(_handle);
}

inline bool Routine::Settle(std::coroutine_handle<RoutinePromise> handle) {
    RoutinePromise& promise = handle.promise();
    if (auto* error = std::get_if<std::exception_ptr>(&promise._current.Get())) {
        std::exception_ptr thrown = std::move(*error);
        promise._current = Yield();
        std::rethrow_exception(std::move(thrown));
    }
    return !handle.done();
}

}  // namespace Engine
