#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/events/Delegate.h"

namespace Engine {

// A multicast list of delegates. Adding twice calls twice; Remove takes out the
// last matching one. Dispatch walks the list as it was when dispatch began: a
// handler added meanwhile runs from the next dispatch on, one removed meanwhile
// (itself or another) is not called again, and one whose object was destroyed
// is skipped. Removal during dispatch only marks; the list is compacted once
// the outermost dispatch returns.
template <class... Args>
class Event {
public:
    using Handler = Delegate<Args...>;

    Event() = default;
    // Handlers hold the event's address (self-removing ones), so it stays put.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Returns the stored delegate, which removes it again when passed to Remove.
    Handler Add(Handler handler) {
        (_depth > 0 ? _added : _slots).push_back({handler, true});
        return handler;
    }

    // Runs `handler` at each dispatch until it returns true, then removes it.
    Handler AddUntil(std::function<bool(Args...)> handler) {
        uint64_t id = DelegateDetail::NextId();
        return Add(Handler(id, [this, id, handler = std::move(handler)](Args... args) {
            if (handler(args...)) {
                Remove(Handler(id, nullptr));
            }
        }));
    }

    // Runs `handler` at the next dispatch only.
    Handler AddOnce(std::function<void(Args...)> handler) {
        return AddUntil([handler = std::move(handler)](Args... args) {
            handler(args...);
            return true;
        });
    }

    void Remove(const Handler& handler) {
        if (RemoveLast(_added, handler) || RemoveLast(_slots, handler)) {
            if (_depth == 0) {
                Compact();
            }
        }
    }

    void Invoke(Args... args) {
        ++_depth;
        struct DepthGuard {
            Event& event;
            ~DepthGuard() {
                if (--event._depth == 0) {
                    event.Compact();
                }
            }
        } guard{*this};
        size_t count = _slots.size();
        for (size_t i = 0; i < count; ++i) {
            const Slot& slot = _slots[i];
            if (slot.alive && slot.handler.IsAlive()) {
                slot.handler(args...);
            }
        }
    }

    void Clear() {
        for (auto& slot : _slots) {
            slot.alive = false;
        }
        _added.clear();
        if (_depth == 0) {
            Compact();
        }
    }

    size_t Count() const {
        size_t count = 0;
        for (const auto& slot : _slots) {
            count += slot.alive && slot.handler.IsAlive() ? 1 : 0;
        }
        for (const auto& slot : _added) {
            count += slot.alive ? 1 : 0;
        }
        return count;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Slot {
        Handler handler;
        bool alive;
    };

    static bool RemoveLast(std::vector<Slot>& slots, const Handler& handler) {
        for (size_t i = slots.size(); i-- > 0;) {
            if (slots[i].alive && slots[i].handler == handler) {
                slots[i].alive = false;
                return true;
            }
        }
        return false;
    }

    void Compact() {
        std::erase_if(_slots, [](const Slot& s) { return !s.alive || !s.handler.IsAlive(); });
        for (auto& slot : _added) {
            if (slot.alive) {
                _slots.push_back(std::move(slot));
            }
        }
        _added.clear();
    }

    std::vector<Slot> _slots;
    std::vector<Slot> _added;  // added during dispatch; joins at the end of it
    int _depth = 0;
};

}  // namespace Engine
