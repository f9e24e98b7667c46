/*
 * Polls the platform's reachability from a coroutine and derives the shared connection flag from
 * it. A reading passes through SetInternetReachability, which ignores repeats, and then
 * SetHasConnection, which raises StatusChanged only when the flag flips. Until Initialize has run,
 * the flag stays false and actions passed to DoAfterConnectionAvailable wait.
 */
#include "foundation/utils/InternetConnectionController.h"

#include "engine/core/StaticState.h"
#include "engine/platform/Platform.h"
#include "foundation/coroutine/CoroutineController.h"

namespace BrixelUtils {

using Engine::NetworkReachability;

Engine::Event<bool> InternetConnectionController::StatusChanged;
std::function<void(bool)> InternetConnectionController::ConnectionSourceChanged;
int InternetConnectionController::PingTimeOutDuration = 100;
BrixelLog::BrixLog InternetConnectionController::Log("InternetConnectionController",
                                                     BrixelLog::DebugLevels::Info);
bool InternetConnectionController::_hasConnection = false;
NetworkReachability InternetConnectionController::_internetReachability =
    NetworkReachability::NotReachable;
bool InternetConnectionController::_isInitialized = false;

// Not in the unnamed namespace, because the header befriends this name to open the private fields
// to it.
struct InternetConnectionControllerReset {
    static void Reset() {
        InternetConnectionController::StatusChanged.Clear();
        InternetConnectionController::ConnectionSourceChanged = nullptr;
        InternetConnectionController::_hasConnection = false;
        InternetConnectionController::_internetReachability = NetworkReachability::NotReachable;
        InternetConnectionController::_isInitialized = false;
    }
};

namespace {
const bool kInternetConnectionControllerReset =
    Engine::StaticState::RegisterReset([] { InternetConnectionControllerReset::Reset(); });
}  // namespace

void InternetConnectionController::Initialize() {
    if (_isInitialized) {
        return;
    }
    // Set before the first reading, so that a handler which calls Initialize again does not start
    // a second polling loop.
    _isInitialized = true;
    SetInternetReachability(Engine::Platform::Current().InternetReachability());
    BrixelCoroutine::CoroutineController::StartCoroutine(CheckConnectionRoutine());
}

Engine::Routine InternetConnectionController::CheckConnectionRoutine() {
    for (;;) {
        SetInternetReachability(Engine::Platform::Current().InternetReachability());
        co_yield Engine::WaitRealSeconds{1.0};
    }
}

void InternetConnectionController::SetInternetReachability(NetworkReachability reading) {
    if (reading == _internetReachability) {
        return;
    }
    _internetReachability = reading;
    // Runs before the flag is updated: when a connection first appears, this callback gets false
    // and StatusChanged then delivers true. A switch between two reachable kinds calls only this
    // one.
    if (ConnectionSourceChanged) {
        ConnectionSourceChanged(_hasConnection);
    }
    SetHasConnection(reading != NetworkReachability::NotReachable);
}

void InternetConnectionController::SetHasConnection(bool value) {
    if (value == _hasConnection) {
        return;
    }
    _hasConnection = value;
    StatusChanged.Invoke(value);
}

void InternetConnectionController::DoAfterConnectionAvailable(std::function<void()> action) {
    if (_hasConnection) {
        action();
        return;
    }
    // The handler returns true once it has run the action, so the action runs for one connection
    // only.
    StatusChanged.AddUntil([action = std::move(action)](bool connected) {
        if (connected) {
            action();
        }
        return connected;
    });
}

}  // namespace BrixelUtils
