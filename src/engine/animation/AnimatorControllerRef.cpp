/*
 * Reads a state machine's path from a field and fetches the state machine on demand; the reference
 * itself holds only the path.
 */
#include "engine/animation/AnimatorControllerRef.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimatorController.h"

namespace Engine {

std::shared_ptr<const AnimatorController> AnimatorControllerRef::Get() const {
    return _path.empty() ? nullptr : AnimatorController::Load(_path);
}

bool FieldCodec<AnimatorControllerRef>::Read(const Json& json, AnimatorControllerRef& out,
                                             FieldReader& reader) {
    std::string path;
    // Null is a valid value and clears the reference, so Get then returns empty without trying a
    // load.
    if (FieldReader::IsNull(json)) {
        out = AnimatorControllerRef();
        return true;
    }
    if (!FieldReader::GetString(json, path)) {
        return reader.Fail("expected a state machine's resource path, or null, got " +
                           FieldReader::Describe(json));
    }
    // Only a checking reader loads here, so a broken file fails the field and `out` keeps its old
    // value.
    if (reader.Checking()) {
        std::string error;
        if (!AnimationAssets::Controller(path, error)) {
            return reader.Fail("state machine \"" + path + "\" does not load: " + error);
        }
    }
    out = AnimatorControllerRef(path);
    return true;
}

}  // namespace Engine
