#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/json/Json.h"

namespace Engine {

// A JSON file under the asset root, named by resource path: the one way data
// files are read, so that every kind is bounded alike (the path's rules, the
// file's size, the nesting depth).
class DataFile {
public:
    // The parsed document, or empty with `error` as "<path>.json: <why>".
    static std::unique_ptr<Json> Read(std::string_view resourcePath, size_t maxBytes,
                                      std::string& error);
};

}  // namespace Engine
