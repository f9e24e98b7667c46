#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/FieldList.h"

namespace Engine {

// A sky: a gradient from the bottom through the horizon to the top, a sun and
// the fog that fades the distance into it. Stored as a small JSON file of its
// fields under the asset root ("Skies/Arena" is <root>/Skies/Arena.json):
//   {"_topColor": "#3A6FD8", "_horizonColor": "#BFD9F2", "_bottomColor": "#5A5046",
//    "_sunDirection": [0.3, -1, 0.5], "_fogColor": "#BFD9F2", "_fogDensity": 0.01}
class SkyMaterial {
public:
    static constexpr size_t MaxFileBytes = 64 * 1024;

    static FieldList<SkyMaterial> Fields();

    // Read and checked on first use and cached after; empty after one line on
    // the error channel naming the file and what is wrong with it.
    static std::shared_ptr<const SkyMaterial> Load(std::string_view resourcePath);
    // The same without the log line: `error` says what is wrong.
    static std::shared_ptr<const SkyMaterial> Load(std::string_view resourcePath,
                                                   std::string& error);

    const glm::vec4& TopColor() const { return _topColor; }
    void SetTopColor(const glm::vec4& color) { _topColor = color; }
    const glm::vec4& HorizonColor() const { return _horizonColor; }
    void SetHorizonColor(const glm::vec4& color) { _horizonColor = color; }
    const glm::vec4& BottomColor() const { return _bottomColor; }
    void SetBottomColor(const glm::vec4& color) { _bottomColor = color; }
    // The way the sunlight travels, of length 1.
    const glm::vec3& SunDirection() const { return _sunDirection; }
    void SetSunDirection(const glm::vec3& direction);
    const glm::vec4& FogColor() const { return _fogColor; }
    void SetFogColor(const glm::vec4& color) { _fogColor = color; }
    // Exponential fog per metre; 0 is none.
    float FogDensity() const { return _fogDensity; }
    void SetFogDensity(float density) { _fogDensity = density; }

private:
    // What is wrong with the values read, or empty.
    std::string Problem() const;

    glm::vec4 _topColor{0.23f, 0.44f, 0.85f, 1.0f};
    glm::vec4 _horizonColor{0.75f, 0.85f, 0.95f, 1.0f};
    glm::vec4 _bottomColor{0.35f, 0.31f, 0.27f, 1.0f};
    glm::vec3 _sunDirection{0.0f, -1.0f, 0.0f};
    glm::vec4 _fogColor{0.75f, 0.85f, 0.95f, 1.0f};
    float _fogDensity = 0.0f;
};

}  // namespace Engine
