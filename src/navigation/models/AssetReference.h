#pragma once

#include <string>

namespace BrixelNavigation::Models {

// An editor-set reference to a stored asset (an audio clip, a material, a
// texture) that the navigation carries for the screens but never loads itself.
struct AssetReference {
    std::string ResourcePath;
};

}  // namespace BrixelNavigation::Models
