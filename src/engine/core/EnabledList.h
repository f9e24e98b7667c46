#pragma once

#include <vector>

namespace Engine::Render {

// The enabled components of one type, in the order they were enabled. The
// type adds itself on enable and removes itself on disable, and clears the
// list on a process reset.
template <class T>
class EnabledList {
public:
    static const std::vector<T*>& All() { return Items(); }
    static void Add(T& component) { Items().push_back(&component); }
    static void Remove(T& component) { std::erase(Items(), &component); }
    static void Clear() { Items().clear(); }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace Engine::Render
