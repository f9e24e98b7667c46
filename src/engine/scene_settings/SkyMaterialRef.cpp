/*
 * Stores a sky material in a field as nothing but its resource path and looks the material up
 * through SkyMaterial::Load at each Get. Read turns null into an empty reference and leaves the
 * output untouched when it fails.
 */
#include "engine/scene_settings/SkyMaterialRef.h"

#include "engine/scene_settings/SkyMaterial.h"

namespace Engine {

std::shared_ptr<const SkyMaterial> SkyMaterialRef::Get() const {
    return _path.empty() ? nullptr : SkyMaterial::Load(_path);
}

bool FieldCodec<SkyMaterialRef>::Read(const Json& json, SkyMaterialRef& out, FieldReader& reader) {
    if (FieldReader::IsNull(json)) {
        out = SkyMaterialRef();
        return true;
    }
    std::string path;
    if (!FieldReader::GetString(json, path)) {
        return reader.Fail("expected a sky material's resource path, or null, got " +
                           FieldReader::Describe(json));
    }
    // Outside checking mode a path is accepted without trying to load it.
    if (reader.Checking()) {
        std::string error;
        if (!SkyMaterial::Load(path, error)) {
            return reader.Fail("sky material \"" + path + "\" does not load: " + error);
        }
    }
    out = SkyMaterialRef(std::move(path));
    return true;
}

}  // namespace Engine
