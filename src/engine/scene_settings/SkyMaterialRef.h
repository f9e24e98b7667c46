#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/assets/FieldReader.h"

namespace Engine {

class SkyMaterial;

// A field that names a sky material by resource path ("Skies/Arena"). Loading
// the template that holds it has checked that the sky loads.
class SkyMaterialRef {
public:
    SkyMaterialRef() = default;
    explicit SkyMaterialRef(std::string resourcePath) : _path(std::move(resourcePath)) {}

    const std::string& Path() const { return _path; }
    bool Empty() const { return _path.empty(); }
    // The loaded sky (from the cache); empty when there is none.
    std::shared_ptr<const SkyMaterial> Get() const;

private:
    std::string _path;
};

template <>
struct FieldCodec<SkyMaterialRef> {
    static bool Read(const Json& json, SkyMaterialRef& out, FieldReader& reader);
};

}  // namespace Engine
