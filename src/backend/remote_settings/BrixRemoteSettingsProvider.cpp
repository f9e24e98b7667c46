#include "backend/remote_settings/BrixRemoteSettingsProvider.h"

#include "foundation/coroutine/CoroutineController.h"

namespace BrixelGM::RemoteSettings {

void BrixRemoteSettingsProvider::DoAfterInitialized(std::function<void()> action) {
    if (IsInitialized) {
        action();
        return;
    }
    Initialized.AddOnce([action = std::move(action)](bool) { action(); });
}

void BrixRemoteSettingsProvider::SetRemoteSettingsReceived(bool isSuccess) {
    IsRemoteSettingsReceived = isSuccess;
    RemoteSettingsReceived.Invoke(isSuccess);
    // One fixed step later, so that every variable already holds its new value
    // when the game hears that settings are ready.
    BrixelCoroutine::CoroutineController::DoAfterFixedUpdate(
        [this, isSuccess] {
            IsInitialized = true;
            Initialized.Invoke(isSuccess);
        },
        "gmRemoteSettingsInitialization", false);
}

}  // namespace BrixelGM::RemoteSettings
