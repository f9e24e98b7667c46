#pragma once

#include <functional>

#include "engine/events/Event.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/routines/Routine.h"
#include "foundation/log/BrixLog.h"

namespace BrixelUtils {

// Turns the platform's reachability reading, polled once a real second, into a
// connection flag with a change event.
class InternetConnectionController {
public:
    static Engine::Event<bool> StatusChanged;
    // Invoked with the previous connection flag whenever the kind of reachability changes.
    static std::function<void(bool)> ConnectionSourceChanged;
    static int PingTimeOutDuration;
    static BrixelLog::BrixLog Log;

    static void Initialize();

    static bool HasConnection() { return _hasConnection; }
    static Engine::NetworkReachability InternetReachability() { return _internetReachability; }

    static void DoAfterConnectionAvailable(std::function<void()> action);

private:
    friend struct InternetConnectionControllerReset;

    static void SetHasConnection(bool value);
    static void SetInternetReachability(Engine::NetworkReachability reading);
    static Engine::Routine CheckConnectionRoutine();

    static bool _hasConnection;
    static Engine::NetworkReachability _internetReachability;
    static bool _isInitialized;
};

}  // namespace BrixelUtils
