#pragma once

// State behaviour types that state machine files may name, with their fields
// read like component fields (FieldList). Register once, in the type's .cpp,
// with "engine/assets/FieldCodec.h" included there:
//
//   namespace {
//   const bool kCharacterStateMachineBehaviourRegistered =
//       Engine::StateBehaviourRegistry::Register<CharacterStateMachineBehaviour>(
//           "CharacterStateMachineBehaviour");
//   }
//
// The file's values are read once into a prototype; each animator gets a copy.

#include <concepts>
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/assets/FieldList.h"
#include "engine/assets/FieldReader.h"

namespace Engine {

struct StateBehaviourType {
    std::string name;
    // Empty after reader.Fail when the fields do not fit.
    std::unique_ptr<StateMachineBehaviour> (*read)(const Json* fields, FieldReader& reader);
    std::unique_ptr<StateMachineBehaviour> (*copy)(const StateMachineBehaviour& prototype);
};

class StateBehaviourRegistry {
public:
    template <class T>
    requires(std::derived_from<T, StateMachineBehaviour>&& std::default_initializable<T>&&
                 std::copy_constructible<T>) static bool Register(std::string name) {
        return Add(StateBehaviourType{
            std::move(name),
            [](const Json* fields, FieldReader& reader) -> std::unique_ptr<StateMachineBehaviour> {
                auto behaviour = std::make_unique<T>();
                if (fields != nullptr) {
                    bool ok = true;
                    if constexpr (HasFieldList<T>) {
                        ok = FieldsOf<T>().Read(*fields, behaviour.get(), reader);
                    } else {
                        ok = FieldList<T>().Read(*fields, behaviour.get(), reader);
                    }
                    if (!ok) {
                        return nullptr;
                    }
                }
                return behaviour;
            },
            [](const StateMachineBehaviour& prototype) -> std::unique_ptr<StateMachineBehaviour> {
                return std::make_unique<T>(static_cast<const T&>(prototype));
            }});
    }

    static const StateBehaviourType* Find(std::string_view name);

private:
    static bool Add(StateBehaviourType type);
};

}  // namespace Engine
