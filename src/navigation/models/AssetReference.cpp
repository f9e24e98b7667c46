/*
 * Binds the scene-file key "ResourcePath" to the string member of the same name, the only field
 * listed.
 */
#include "navigation/models/AssetReference.h"

#include "engine/assets/FieldCodec.h"

namespace BrixelNavigation::Models {

Engine::FieldList<AssetReference> AssetReference::Fields() {
    return Engine::FieldList<AssetReference>().Add("ResourcePath", &AssetReference::ResourcePath);
}

}  // namespace BrixelNavigation::Models
