#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/assets/FieldReader.h"

namespace Engine {

class AnimatorController;

// A field that names a state machine file by resource path. Loading the
// template that holds it has loaded and checked the state machine.
class AnimatorControllerRef {
public:
    AnimatorControllerRef() = default;
    explicit AnimatorControllerRef(std::string resourcePath) : _path(std::move(resourcePath)) {}

    const std::string& Path() const { return _path; }
    bool Empty() const { return _path.empty(); }
    // The loaded state machine (from the cache); empty when there is none.
    std::shared_ptr<const AnimatorController> Get() const;

private:
    std::string _path;
};

template <>
struct FieldCodec<AnimatorControllerRef> {
    static bool Read(const Json& json, AnimatorControllerRef& out, FieldReader& reader);
};

}  // namespace Engine
