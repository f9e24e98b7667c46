/*
 * Copies a panel request through its copy constructor into a separately owned record.
 */
#include "navigation/models/PanelParams.h"

namespace BrixelNavigation::Models {

std::shared_ptr<PanelParams> PanelParams::CreateShallowCopy() const {
    return std::make_shared<PanelParams>(*this);
}

}  // namespace BrixelNavigation::Models
