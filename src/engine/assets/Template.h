#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/TemplateNode.h"
#include "engine/json/Json.h"

namespace Engine {

// A loaded and checked template file: a tree of objects (a prefab has one
// root, a scene file may have several) ready to be copied into a scene.
class Template {
public:
    Template(std::string resourcePath, std::unique_ptr<const Json> document);
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    const std::string& ResourcePath() const { return _resourcePath; }
    // Every object, parents before their children, siblings in file order.
    const std::vector<TemplateNode>& Nodes() const { return _nodes; }
    size_t RootCount() const;

    // The object an "A/B/C" path or "#id" names; empty when none does, with
    // `ambiguous` set when several objects share the path.
    const TemplateNode* Find(std::string_view reference, bool& ambiguous) const;

    // Path or id -> node index, looked up by the reference text itself.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    using Index = std::unordered_map<std::string, size_t, TextHash, std::equal_to<>>;

private:
    friend class TemplateParser;

    std::string _resourcePath;
    std::unique_ptr<const Json> _document;
    std::vector<TemplateNode> _nodes;
    // Path or id -> node index; a path that several objects share maps to NoParent.
    Index _byPath;
    Index _byId;
};

}  // namespace Engine
