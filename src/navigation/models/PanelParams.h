#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "navigation/models/ContentParams.h"

namespace BrixelNavigation::Models {

// The request for a panel.
class PanelParams : public ContentParams {
public:
    explicit PanelParams(std::string contentType) : ContentParams(std::move(contentType)) {}

    // Carried for the screens; the navigation does not read it.
    Engine::Handle<Engine::GameObject> TransitionImage;

    // A member-wise copy with the same callbacks. A record class of its own
    // overrides this, so that the copy is again of that class.
    virtual std::shared_ptr<PanelParams> CreateShallowCopy() const;
};

}  // namespace BrixelNavigation::Models
