#pragma once

#include <memory>
#include <string>

#include "engine/json/Json.h"

namespace Engine {

class Template;

// Builds a template from a parsed file and checks all of it: the object tree,
// the component types, every field's value and every reference.
class TemplateParser {
public:
    // Empty with `error` set (where in the file and what) when anything is wrong.
    static std::shared_ptr<const Template> Parse(std::string resourcePath,
                                                 std::unique_ptr<const Json> document,
                                                 std::string& error);
};

}  // namespace Engine
