#pragma once

#include <string>

#include "engine/assets/FieldListFwd.h"

namespace BrixelNavigation::Models {

// An editor-set reference to a stored asset (an audio clip, a material, a
// texture) that the navigation carries for the screens but never loads itself.
struct AssetReference {
    // The fields that scene files set.
    static Engine::FieldList<AssetReference> Fields();
    std::string ResourcePath;
};

}  // namespace BrixelNavigation::Models
