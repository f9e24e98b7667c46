#pragma once

#include <cstddef>
#include <list>
#include <utility>

namespace BrixelNavigation::Models {

// A double-ended waiting list, front to back: Push and Pop work at the front,
// Enqueue and Dequeue at the back. Taking from an empty list gives T's empty
// value.
template <class T>
class StackQueue {
public:
    void Push(T item) { _items.push_front(std::move(item)); }
    void Enqueue(T item) { _items.push_back(std::move(item)); }

    T Pop() {
        if (_items.empty()) {
            return T{};
        }
        T item = std::move(_items.front());
        _items.pop_front();
        return item;
    }
    T Dequeue() {
        if (_items.empty()) {
            return T{};
        }
        T item = std::move(_items.back());
        _items.pop_back();
        return item;
    }
    T PeekStack() const { return _items.empty() ? T{} : _items.front(); }
    T PeekQueue() const { return _items.empty() ? T{} : _items.back(); }

    size_t Count() const { return _items.size(); }
    void Clear() { _items.clear(); }
    // By T's own equality.
    bool CheckIfExists(const T& item) const {
        for (const T& existing : _items) {
            if (existing == item) {
                return true;
            }
        }
        return false;
    }

    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

private:
    std::list<T> _items;
};

}  // namespace BrixelNavigation::Models
