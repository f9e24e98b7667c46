#pragma once

#include <string>

namespace BrixelGM::Models {

// What the game's developers set on the backend controller.
struct GameSettings {
    std::string AppStoreId;
    bool PersistentProgressEnabled = false;
    bool SubscriptionEnabled = false;
    bool LegacyMarketingEnabled = true;
};

}  // namespace BrixelGM::Models
