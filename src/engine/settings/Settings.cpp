/*
 * Owns the process's one settings store, made on the first Store() call in the data folder of that
 * moment; a folder set later counts only after Close(), which also invalidates references handed
 * out.
 */
#include "engine/settings/Settings.h"

#include <memory>

#include "engine/core/StaticState.h"
#include "engine/settings/DataDirectory.h"

namespace Engine {

namespace {

std::unique_ptr<SettingsStore>& ProcessStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

const bool kSettingsReset = StaticState::RegisterReset([] { Settings::Close(); });

}  // namespace

SettingsStore& Settings::Store() {
    auto& store = ProcessStore();
    if (!store) {
        store = std::make_unique<SettingsStore>(DataDirectory::Path() / "settings.db");
    }
    return *store;
}

void Settings::Close() {
    ProcessStore().reset();
}

}  // namespace Engine
