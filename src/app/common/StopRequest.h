#pragma once

namespace BrixelApp {

// A stop asked for by SIGINT, SIGTERM or the platform's quit: a program's loop
// ends at its next frame.
class StopRequest {
public:
    // Safe to call from a signal handler.
    static void Request();
    static bool Requested();
    // SIGINT and SIGTERM call Request.
    static void InstallSignals();
};

}  // namespace BrixelApp
