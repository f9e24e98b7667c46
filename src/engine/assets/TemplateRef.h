#pragma once

#include <memory>
#include <string>
#include <utility>

namespace Engine {

class Template;

// A field that names another template by resource path (a prefab to create
// later). Loading the file that holds it has checked that the template loads.
class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(std::string resourcePath) : _path(std::move(resourcePath)) {}

    const std::string& Path() const { return _path; }
    // The loaded template (from the cache); empty when there is none.
    std::shared_ptr<const Template> Get() const;

private:
    std::string _path;
};

}  // namespace Engine
