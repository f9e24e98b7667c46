#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/json/Json.h"

namespace Engine {

struct ComponentType;

// One object of a loaded template, as its file describes it.
struct TemplateNode {
    static constexpr size_t NoParent = std::numeric_limits<size_t>::max();

    struct ComponentEntry {
        const ComponentType* type = nullptr;
        bool enabled = true;
        // The "fields" object in the template's document; empty when there is none.
        const Json* fields = nullptr;
    };

    std::string name;
    // "Root/Child/Grandchild": how references and error lines name the object.
    std::string path;
    std::string id;
    size_t index = 0;
    size_t parent = NoParent;
    bool active = true;
    bool persistent = false;

    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};

    // A screen element carries a rectangle instead of a plain transform.
    bool screenElement = false;
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    std::vector<ComponentEntry> components;
};

}  // namespace Engine
