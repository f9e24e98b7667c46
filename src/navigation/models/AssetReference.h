#pragma once

#include <string>

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace BrixelNavigation::Models {

// An editor-set reference to a stored asset (an audio clip, a material, a
// texture) that the navigation carries for the screens but never loads itself.
struct AssetReference {
    // The fields that scene files set.
    static Engine::FieldList<AssetReference> Fields();
    std::string ResourcePath;
};

}  // namespace BrixelNavigation::Models
