/*
 * Loads skies from JSON files, checks them and shares the results through a cache. A load looks in
 * the cache first, then reads the fields listed by Fields() into a fresh material, normalises its
 * sun direction and asks Problem() whether the values are usable. The overload without an error
 * argument wraps the other one and logs the failure.
 */
#include "engine/scene_settings/SkyMaterial.h"

#include <cmath>
#include <unordered_map>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/DataFile.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Template.h"
#include "engine/core/StaticState.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {

constexpr float kMaxFogDensity = 1.0f;
constexpr size_t kMaxErrorLine = 2000;

// Keyed by the asset root too: a new root must not serve the old files.
std::unordered_map<std::string, std::shared_ptr<const SkyMaterial>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<const SkyMaterial>> cache;
    return cache;
}

// Registered during static initialisation. Clearing the map drops the cache's own references; a
// sky still held elsewhere lives on through its shared pointer.
const bool kSkyMaterialReset = StaticState::RegisterReset([] { Cache().clear(); });

bool UsableColor(const glm::vec4& color) {
    for (int i = 0; i < 4; ++i) {
        // Written as a negated comparison so that NaN, which fails every comparison, is refused
        // too; isfinite then catches infinity.
        if (!(color[i] >= 0.0f) || !std::isfinite(color[i])) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<const SkyMaterial> Read(const std::string& path, std::string& error) {
    std::unique_ptr<const Json> document = DataFile::Read(path, SkyMaterial::MaxFileBytes, error);
    if (!document) {
        return nullptr;
    }
    // The field readers work against a file of objects; a sky names none.
    const Json& fields = *document;
    // The reference above must be taken before this move, which leaves document null. Moving the
    // pointer does not relocate the Json behind it.
    Template source(path, std::move(document));
    FieldReader reader(source);
    auto material = std::make_shared<SkyMaterial>();
    if (!FieldsOf<SkyMaterial>().Read(fields, material.get(), reader)) {
        error = path + ".json: " + reader.Error();
        return nullptr;
    }
    // The reader stores the direction as written, so [0, -2, 0] becomes [0, -1, 0] here. A zero
    // vector passes through unchanged for Problem() to refuse.
    material->SetSunDirection(material->SunDirection());
    return material;
}

}  // namespace

FieldList<SkyMaterial> SkyMaterial::Fields() {
    return FieldList<SkyMaterial>()
        .Add("_topColor", &SkyMaterial::_topColor)
        .Add("_horizonColor", &SkyMaterial::_horizonColor)
        .Add("_bottomColor", &SkyMaterial::_bottomColor)
        .Add("_sunDirection", &SkyMaterial::_sunDirection)
        .Add("_fogColor", &SkyMaterial::_fogColor)
        .Add("_fogDensity", &SkyMaterial::_fogDensity);
}

std::shared_ptr<const SkyMaterial> SkyMaterial::Load(std::string_view resourcePath,
                                                     std::string& error) {
    std::string path(resourcePath);
    // The newline keeps the two parts apart: "/x" with "yz" and "/xy" with "z" would otherwise
    // share a key.
    std::string key = Assets::Root().string() + '\n' + path;
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    auto material = Read(path, error);
    if (material) {
        std::string problem = material->Problem();
        if (!problem.empty()) {
            error = path + ".json: " + problem;
            return nullptr;
        }
        // Failures are not cached, so the next call reads the file again.
        cache.emplace(key, material);
    }
    return material;
}

std::shared_ptr<const SkyMaterial> SkyMaterial::Load(std::string_view resourcePath) {
    std::string error;
    auto material = Load(resourcePath, error);
    if (!material) {
        // Paths and messages come from files and callers: one line, escaped and bounded.
        std::string line = "SkyMaterial: ";
        for (char c : error) {
            auto u = static_cast<unsigned char>(c);
            line += u < 0x20 || u == 0x7f ? fmt::format("\\x{:02x}", u) : std::string(1, c);
            // Checked after each append, so a four-character escape can carry the line to 2004
            // before the dots are added.
            if (line.size() > kMaxErrorLine) {
                line += "...";
                break;
            }
        }
        Log::Error(line);
    }
    return material;
}

void SkyMaterial::SetSunDirection(const glm::vec3& direction) {
    float length = glm::length(direction);
    // Too short or non-finite directions are kept as given, since dividing would yield garbage.
    _sunDirection = length > 1e-6f && std::isfinite(length) ? direction / length : direction;
}

std::string SkyMaterial::Problem() const {
    const std::pair<const char*, const glm::vec4*> colors[] = {{"_topColor", &_topColor},
                                                               {"_horizonColor", &_horizonColor},
                                                               {"_bottomColor", &_bottomColor},
                                                               {"_fogColor", &_fogColor}};
    for (const auto& [name, color] : colors) {
        if (!UsableColor(*color)) {
            return fmt::format("field \"{}\": colour channels are 0 or more", name);
        }
    }
    float length = glm::length(_sunDirection);
    // The negated form refuses NaN as well as a wrong length.
    if (!(std::abs(length - 1.0f) < 1e-3f)) {
        return "field \"_sunDirection\": a direction of length 0 points nowhere";
    }
    if (!(_fogDensity >= 0.0f && _fogDensity <= kMaxFogDensity)) {
        return "field \"_fogDensity\": fog density lies in 0..1";
    }
    return {};
}

}  // namespace Engine
