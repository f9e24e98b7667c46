#pragma once

namespace Engine {

// For headers that declare a type's `static FieldList<T> Fields();` without
// pulling in the field readers.
template <class Owner>
class FieldList;

}  // namespace Engine
