#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Engine {

// The enabled components of one type in one scene, in the order they were enabled, for
// what reads the scene (the collector, the main camera). The type adds itself on enable
// and removes itself on disable; the list goes with its scene.
template <class T>
class EnabledList {
public:
    static const std::vector<T*>& In(const Scene& scene) {
        static const std::vector<T*> none;
        const EnabledList* list = scene.FindState<EnabledList>();
        return list != nullptr ? list->_items : none;
    }
    static void Add(T& component) { Of(component)._items.push_back(&component); }
    static void Remove(T& component) { std::erase(Of(component)._items, &component); }

private:
    static EnabledList& Of(const T& component) {
        return component.GetGameObject().GetScene().template State<EnabledList>();
    }

    std::vector<T*> _items;
};

}  // namespace Engine
