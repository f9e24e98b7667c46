#pragma once

#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Scene;
class Template;
class Transform;

// Copies a template's objects into a scene. Every object is built under an
// inactive root, every field and reference is set, and only then are the
// roots given their own active flags: components wake and enable in the
// scene's usual order (each object's components in order, then its children),
// each seeing a complete copy.
class Instantiator {
public:
    // The new roots that are still there after waking, in file order; empty
    // with `error` set when a value cannot be read, and then nothing of the
    // copy stays (no component has woken).
    static std::vector<GameObject*> Create(const Template& source, Scene& scene, Transform* parent,
                                           std::string& error);
};

}  // namespace Engine
