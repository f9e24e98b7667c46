/*
 * Answers lookups on a loaded template by going from reference text through an index to a node.
 */
#include "engine/assets/Template.h"

#include <nlohmann/json.hpp>

namespace Engine {

Template::Template(std::string resourcePath, std::unique_ptr<const Json> document)
    : _resourcePath(std::move(resourcePath)), _document(std::move(document)) {}

// Defined here because deleting the document needs the full JSON type.
Template::~Template() = default;

size_t Template::RootCount() const {
    size_t count = 0;
    for (const auto& node : _nodes) {
        count += node.parent == TemplateNode::NoParent ? 1 : 0;
    }
    return count;
}

const TemplateNode* Template::Find(std::string_view reference, bool& ambiguous) const {
    ambiguous = false;
    // The mark is not part of the key: "#door" is looked up as "door" among the ids.
    bool byId = !reference.empty() && reference.front() == '#';
    const auto& index = byId ? _byId : _byPath;
    auto it = index.find(byId ? reference.substr(1) : reference);
    if (it == index.end()) {
        return nullptr;
    }
    // NoParent is no valid node index, so it must be caught before indexing.
    if (it->second == TemplateNode::NoParent) {
        ambiguous = true;
        return nullptr;
    }
    return &_nodes[it->second];
}

}  // namespace Engine
