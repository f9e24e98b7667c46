#pragma once

#include <string>
#include <typeindex>

#include "engine/json/Json.h"

namespace Engine {

class Component;
class FieldReader;
class GameObject;

// One registered component type: how to add it to an object and read its fields.
struct ComponentType {
    std::string name;
    std::type_index type;
    Component& (*add)(GameObject& object);
    // Reads a JSON object of fields into the component, or checks it when the
    // component is empty.
    bool (*readFields)(const Json& fields, Component* component, FieldReader& reader);
    // Throws a null pointer of the type, so that Is can ask whether the type
    // converts to another without making an instance.
    void (*throwNull)();

    // Whether a component of this type is a T (the type or one of its bases).
    template <class T>
    bool Is() const {
        try {
            throwNull();
        } catch (T*) {
            return true;
        } catch (...) {
            return false;
        }
        return false;
    }
};

}  // namespace Engine
