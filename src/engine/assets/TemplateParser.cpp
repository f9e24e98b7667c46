/*
 * Turns a parsed JSON document into a template's flat node list in two passes. Top walks the tree
 * depth first, storing each object before its children and filling the path and id lookups. Fields
 * then goes over the finished list and has each component type read its values, which has to come
 * second because a field may refer to an object further down the file. The first problem stops the
 * work: each step returns false, the message stays in the shared reader, and Parse hands it out
 * instead of a template.
 */
#include "engine/assets/TemplateParser.h"

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Template.h"

namespace Engine {

namespace {

// The match is exact and case-sensitive, so "Name" does not pass for "name".
bool Known(const std::string& key, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys) {
        if (k == key) {
            return true;
        }
    }
    return false;
}

// Writes straight into the node list and lookups of the template it is given, so that template
// must outlive the builder. A failed run leaves them half filled, which is harmless only because
// Parse then drops the whole template.
class TemplateBuilder {
public:
    TemplateBuilder(Template& target, std::vector<TemplateNode>& nodes, Template::Index& byPath,
                    Template::Index& byId)
        : _nodes(nodes), _byPath(byPath), _byId(byId), _reader(target) {}

    bool Top(const Json& document) {
        if (!document.is_object()) {
            return _reader.Fail("the file must hold an object, not " +
                                FieldReader::Describe(document));
        }
        auto roots = document.find("roots");
        if (roots == document.end()) {
            return Node(document, TemplateNode::NoParent);
        }
        // "roots" must stand alone: a "name" beside it is refused instead of being ignored. With
        // the empty array refused too, success means at least one node.
        if (document.size() != 1 || !roots->is_array() || roots->empty()) {
            return _reader.Fail(
                "a file of several roots holds only \"roots\": a non-empty array of objects");
        }
        for (const Json& root : *roots) {
            if (!Node(root, TemplateNode::NoParent)) {
                return false;
            }
        }
        return true;
    }

    // Every field of every component, once the whole tree is known so that
    // references may point anywhere in the file.
    bool Fields() {
        for (const auto& node : _nodes) {
            _reader.SetObject(node.path);
            for (const auto& entry : node.components) {
                _reader.SetComponent(entry.type->name);
                // A component without "fields" has a null pointer here and passes. The target
                // argument is null because no component exists yet, only its description.
                if (entry.fields && !entry.type->readFields(*entry.fields, nullptr, _reader)) {
                    return false;
                }
            }
            _reader.SetComponent("");
        }
        return true;
    }

    std::string Error() const { return _reader.Error(); }

private:
    // Recursive, one level per level of nesting in the file. The parent comes as an index, not a
    // reference, because _nodes grows and may move its elements while children are added.
    bool Node(const Json& json, size_t parent) {
        bool root = parent == TemplateNode::NoParent;
        std::string parentPath = root ? "" : _nodes[parent].path + "/";
        if (!json.is_object()) {
            // The object has no readable name yet, so the error is placed on its parent.
            _reader.SetObject(root ? "" : _nodes[parent].path);
            return _reader.Fail("expected an object, got " + FieldReader::Describe(json));
        }
        TemplateNode node;
        node.index = _nodes.size();
        node.parent = parent;
        // Unnamed objects share this name, so two unnamed siblings also share a path, and that
        // path then finds neither.
        node.name = "GameObject";
        if (auto name = json.find("name"); name != json.end()) {
            // "/" separates the segments of a path, so a name holding one would look like two
            // levels. The type test comes first because get_ref throws on a value that is not a
            // string.
            if (!name->is_string() || name->get_ref<const std::string&>().empty() ||
                name->get_ref<const std::string&>().find('/') != std::string::npos) {
                _reader.SetObject(parentPath + "?");
                return _reader.FailPart("name", "expected a non-empty string without \"/\", got " +
                                                    FieldReader::Describe(*name));
            }
            node.name = name->get<std::string>();
        }
        node.path = parentPath + node.name;
        _reader.SetObject(node.path);

        // A misspelt key such as "postion" fails here; otherwise the object would quietly keep its
        // default position.
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (!Known(it.key(), {"name", "id", "active", "persistent", "position", "rotation",
                                  "scale", "rect", "components", "children"})) {
                return _reader.FailPart(it.key(), "unknown object key");
            }
        }
        if (!Read(json, "id", node.id) || !Read(json, "active", node.active) ||
            !Read(json, "persistent", node.persistent) || !Read(json, "position", node.position) ||
            !Read(json, "rotation", node.rotation) || !Read(json, "scale", node.scale)) {
            return false;
        }
        if (node.persistent && !root) {
            return _reader.FailPart("persistent", "only a root object can be kept across loads");
        }
        // A missing id leaves node.id empty as well, so only contains tells "id": "" apart from no
        // id at all.
        if (json.contains("id") && node.id.empty()) {
            return _reader.FailPart("id", "an id must not be empty");
        }
        // emplace keeps the existing entry and reports false, which makes ids unique across the
        // whole file, all roots included.
        if (!node.id.empty() && !_byId.emplace(node.id, node.index).second) {
            return _reader.FailPart("id", "the id \"" + node.id + "\" is used twice");
        }
        if (!Rect(json, node) || !Components(json, node)) {
            return false;
        }
        // The first "A/B" stores its index, the second turns the entry into NoParent, and a third
        // finds it taken and leaves it at NoParent. A repeated path is therefore no error by
        // itself.
        auto [at, fresh] = _byPath.emplace(node.path, node.index);
        if (!fresh) {
            at->second = TemplateNode::NoParent;  // a shared path names no one object
        }
        // Copied out before the move below. The node is stored before its children are read, so
        // that they find their parent's path and land after it in the list.
        size_t index = node.index;
        _nodes.push_back(std::move(node));

        auto children = json.find("children");
        if (children == json.end()) {
            return true;
        }
        if (!children->is_array()) {
            // The local node has been moved from, so the path is read from the stored one.
            _reader.SetObject(_nodes[index].path);
            return _reader.FailPart("children",
                                    "expected an array, got " + FieldReader::Describe(*children));
        }
        for (const Json& child : *children) {
            if (!Node(child, index)) {
                return false;
            }
        }
        return true;
    }

    // A missing key counts as success and leaves `out` untouched, so the initialisers in
    // TemplateNode are the file format's defaults.
    template <class T>
    bool Read(const Json& json, const char* key, T& out) {
        auto it = json.find(key);
        return it == json.end() || _reader.ReadPart(*it, key, out);
    }

    bool Rect(const Json& json, TemplateNode& node) {
        auto rect = json.find("rect");
        if (rect == json.end()) {
            return true;
        }
        if (!rect->is_object()) {
            return _reader.FailPart("rect",
                                    "expected an object, got " + FieldReader::Describe(*rect));
        }
        // The key alone decides this: an empty "rect" still makes a screen element, with the
        // default anchors, pivot and a size of 100 by 100.
        node.screenElement = true;
        for (auto it = rect->begin(); it != rect->end(); ++it) {
            glm::vec2* target = it.key() == "anchorMin"          ? &node.anchorMin
                                : it.key() == "anchorMax"        ? &node.anchorMax
                                : it.key() == "pivot"            ? &node.pivot
                                : it.key() == "anchoredPosition" ? &node.anchoredPosition
                                : it.key() == "sizeDelta"        ? &node.sizeDelta
                                                                 : nullptr;
            if (target == nullptr) {
                return _reader.FailPart("rect." + it.key(), "unknown rect key");
            }
            if (!_reader.ReadPart(*it, "rect." + it.key(), *target)) {
                return false;
            }
        }
        return true;
    }

    bool Components(const Json& json, TemplateNode& node) {
        auto list = json.find("components");
        if (list == json.end()) {
            return true;
        }
        if (!list->is_array()) {
            return _reader.FailPart("components",
                                    "expected an array, got " + FieldReader::Describe(*list));
        }
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& entry = (*list)[i];
            std::string part = "components[" + std::to_string(i) + "]";
            // An entry that is no object, or lacks "type", leaves this at end(); the order of
            // tests below keeps it from being dereferenced.
            auto type = entry.is_object() ? entry.find("type") : entry.end();
            if (!entry.is_object() || type == entry.end() || !type->is_string()) {
                return _reader.FailPart(part, "expected an object with a \"type\" name");
            }
            TemplateNode::ComponentEntry component;
            // Null is refused right here, which is why Fields can use entry.type without a check.
            component.type = ComponentRegistry::Find(type->get_ref<const std::string&>());
            if (component.type == nullptr) {
                // No registered type exists to take a name from, so the error shows the file's own
                // spelling.
                _reader.SetComponent(type->get_ref<const std::string&>());
                return _reader.Fail("unknown component type");
            }
            _reader.SetComponent(component.type->name);
            for (auto it = entry.begin(); it != entry.end(); ++it) {
                if (!Known(it.key(), {"type", "enabled", "fields"})) {
                    return _reader.FailPart(it.key(), "unknown component key");
                }
            }
            if (!Read(entry, "enabled", component.enabled)) {
                return false;
            }
            if (auto fields = entry.find("fields"); fields != entry.end()) {
                if (!fields->is_object()) {
                    return _reader.FailPart(
                        "fields", "expected an object, got " + FieldReader::Describe(*fields));
                }
                // Points into the document the template owns, so it stays valid as long as the
                // template does. The values are not read until Fields.
                component.fields = &*fields;
            }
            // Cleared on success only: an early return above keeps the component's name in the
            // reader for the error.
            _reader.SetComponent("");
            node.components.push_back(component);
        }
        return true;
    }

    std::vector<TemplateNode>& _nodes;
    Template::Index& _byPath;
    Template::Index& _byId;
    FieldReader _reader;
};

}  // namespace

std::shared_ptr<const Template> TemplateParser::Parse(std::string resourcePath,
                                                      std::unique_ptr<const Json> document,
                                                      std::string& error) {
    // Taken before the document is moved from. Moving the unique_ptr passes on ownership but
    // leaves the Json where it is, so this reference stays good.
    const Json& top = *document;
    auto loaded = std::make_shared<Template>(std::move(resourcePath), std::move(document));
    TemplateBuilder builder(*loaded, loaded->_nodes, loaded->_byPath, loaded->_byId);
    // Fields runs only after Top has succeeded, and `error` is written only on failure.
    if (!builder.Top(top) || !builder.Fields()) {
        error = builder.Error();
        return nullptr;
    }
    return loaded;
}

}  // namespace Engine
