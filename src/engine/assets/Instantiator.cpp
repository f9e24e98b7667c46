#include "engine/assets/Instantiator.h"

#include "engine/assets/ComponentType.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/Template.h"
#include "engine/core/Handle.h"
#include "engine/core/LayoutChanges.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"

namespace Engine {

namespace {

GameObject& CreateObject(const TemplateNode& node, Scene& scene, Transform* parent) {
    GameObject& object = node.screenElement ? scene.CreateUiObject(node.name, parent)
                                            : scene.CreateGameObject(node.name, parent);
    Transform& transform = object.GetTransform();
    transform.SetLocalPosition(node.position);
    transform.SetLocalRotation(node.rotation);
    transform.SetLocalScale(node.scale);
    if (RectTransform* rect = object.GetRectTransform()) {
        rect->SetAnchorMin(node.anchorMin);
        rect->SetAnchorMax(node.anchorMax);
        rect->SetPivot(node.pivot);
        rect->SetAnchoredPosition(node.anchoredPosition);
        rect->SetSizeDelta(node.sizeDelta);
    }
    return object;
}

}  // namespace

std::vector<GameObject*> Instantiator::Create(const Template& source, Scene& scene,
                                              Transform* parent, std::string& error) {
    const auto& nodes = source.Nodes();
    std::vector<GameObject*> copies(nodes.size(), nullptr);
    std::vector<size_t> roots;
    std::vector<Component*> components;
    for (const auto& node : nodes) {
        bool root = node.parent == TemplateNode::NoParent;
        GameObject& object =
            CreateObject(node, scene, root ? parent : &copies[node.parent]->GetTransform());
        // Below an inactive root nothing wakes while the copy is incomplete.
        object.SetActive(root ? false : node.active);
        copies[node.index] = &object;
        if (root) {
            roots.push_back(node.index);
        }
        for (const auto& entry : node.components) {
            Component& component = entry.type->add(object);
            component.SetEnabled(entry.enabled);
            components.push_back(&component);
        }
    }

    FieldReader reader(source, copies);
    size_t next = 0;
    for (const auto& node : nodes) {
        reader.SetObject(node.path);
        for (const auto& entry : node.components) {
            Component* component = components[next++];
            reader.SetComponent(entry.type->name);
            if (entry.fields && !entry.type->readFields(*entry.fields, component, reader)) {
                // The load checked every value, so only a codec that reads a copy
                // differently gets here. No hook has run; the copy is inactive and
                // goes at the end of the frame.
                error = reader.Error();
                for (size_t index : roots) {
                    scene.Destroy(*copies[index]);
                }
                return {};
            }
        }
    }

    // Fields are written straight into their members, past the setters that count
    // layout changes (a canvas's scaling is one).
    LayoutChanges::Note();

    // Wake hooks run from here on. They may drop the last hold on the template,
    // and an unload may take roots at once: hold what activation needs by value
    // and the roots by handle.
    std::vector<Handle<GameObject>> created;
    std::vector<bool> active;
    for (size_t index : roots) {
        if (nodes[index].persistent && parent == nullptr) {
            scene.MarkPersistent(*copies[index]);
        }
        created.emplace_back(copies[index]);
        active.push_back(nodes[index].active);
    }
    for (size_t i = 0; i < created.size(); ++i) {
        if (created[i]) {
            created[i]->SetActive(active[i]);
        }
    }
    std::vector<GameObject*> live;
    for (const auto& root : created) {
        if (root) {
            live.push_back(root.Get());
        }
    }
    return live;
}

}  // namespace Engine
