#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace Engine {

class GameObject;
class Template;
class Transform;

// Stored assets by resource path: "Levels/Level_1" is the file
// <root>/Levels/Level_1.json. docs/scene-data.md describes the files. Every
// failure writes one line on the error channel naming the file, the object,
// the component and the field, and returns empty.
class Assets {
public:
    // The folder that resource paths start from: the repository's assets/
    // unless set (tests, installed apps). Setting it forgets what was loaded.
    static std::filesystem::path Root();
    static void SetRoot(std::filesystem::path root);

    // The template, read and checked on first use and cached after.
    static std::shared_ptr<const Template> Load(std::string_view resourcePath);

    // A copy of a one-root template in the parent's scene (else the current
    // one), under `parent` when given; the new root, or empty.
    static GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
    static GameObject* Instantiate(std::string_view resourcePath, Transform* parent = nullptr);

    // Adds the roots of a scene file to the current scene; roots marked
    // "persistent" are kept across UnloadNonPersistent. A scene change is
    // Scene::UnloadNonPersistent() and then this.
    static bool LoadScene(std::string_view resourcePath);
};

}  // namespace Engine
