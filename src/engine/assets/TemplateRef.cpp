/*
 * Loads a referenced template on demand; an empty path gives null.
 */
#include "engine/assets/TemplateRef.h"

#include "engine/assets/Assets.h"

namespace Engine {

std::shared_ptr<const Template> TemplateRef::Get() const {
    return _path.empty() ? nullptr : Assets::Load(_path);
}

}  // namespace Engine
