#pragma once

#include <string_view>

namespace Engine {

template <class E>
struct EnumName {
    E value;
    std::string_view name;
};

// The names by which template files write an enum's values. Specialise it next
// to the enum to make fields of that enum readable:
//   template <> struct Engine::EnumNames<SkillType> {
//       static constexpr EnumName<SkillType> Names[] = {{SkillType::SpinMaster, "SpinMaster"}};
//   };
template <class E>
struct EnumNames;

}  // namespace Engine
