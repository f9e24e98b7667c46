#include "app/common/StopRequest.h"

#include <csignal>

#include "engine/core/StaticState.h"

namespace BrixelApp {

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
    stopRequested = 1;
}

// A run that ended by a stop leaves none behind for the next one in the process (tests).
const bool kStopRequestReset = Engine::StaticState::RegisterReset([] { stopRequested = 0; });

}  // namespace

void StopRequest::Request() {
    stopRequested = 1;
}

bool StopRequest::Requested() {
    return stopRequested != 0;
}

void StopRequest::InstallSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace BrixelApp
