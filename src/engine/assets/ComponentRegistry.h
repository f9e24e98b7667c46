#pragma once

// Component types that template files may name. Register a type once, in its
// own .cpp, beside the field list (include "engine/assets/FieldCodec.h" there:
// it brings the registry and every field kind):
//
//   // HealthBar.h
//   class HealthBar : public Engine::Component {
//   public:
//       static Engine::FieldList<HealthBar> Fields();
//   private:
//       float _max = 100.0f;
//       Engine::Handle<Engine::Transform> _follow;
//   };
//
//   // HealthBar.cpp
//   Engine::FieldList<HealthBar> HealthBar::Fields() {
//       return Engine::FieldList<HealthBar>()
//           .Add("_max", &HealthBar::_max)
//           .Add("_follow", &HealthBar::_follow);
//   }
//   namespace {
//   const bool kHealthBarRegistered = Engine::ComponentRegistry::Register<HealthBar>("HealthBar");
//   }
//
// The registration runs when the program starts. Every executable links the
// engine's and the layers' libraries whole (cmake/Library.cmake), so a type that
// only data names is registered too, though no code refers to its .cpp.

#include <concepts>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "engine/assets/ComponentType.h"
#include "engine/assets/FieldList.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Engine {

class ComponentRegistry {
public:
    // Registers T (default-constructible) under the name files use; its fields
    // are T::Fields(), or none. False when the name is taken.
    template <class T>
    requires(std::derived_from<T, Component>&& std::default_initializable<T>) static bool Register(
        std::string name) {
        return Add(ComponentType{
            std::move(name), std::type_index(typeid(T)),
            [](GameObject& object) -> Component& { return object.AddComponent<T>(); },
            [](const Json& fields, Component* component, FieldReader& reader) {
                if constexpr (HasFieldList<T>) {
                    return FieldsOf<T>().Read(fields, static_cast<T*>(component), reader);
                } else {
                    return FieldList<T>().Read(fields, static_cast<T*>(component), reader);
                }
            },
            [] { throw static_cast<T*>(nullptr); }});
    }

    // The type registered under the name; empty when there is none.
    static const ComponentType* Find(std::string_view name);
    // The registered name of a type, else its C++ name (for error lines).
    static std::string NameOf(const std::type_info& type);

private:
    static bool Add(ComponentType type);
};

}  // namespace Engine
