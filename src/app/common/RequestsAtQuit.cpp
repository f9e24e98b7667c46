/*
 * Polls the shared web client until nothing is in flight or the grace time is over; a grace of
 * zero or less returns without polling.
 */
#include "app/common/RequestsAtQuit.h"

#include <chrono>
#include <thread>

#include "engine/web/WebClient.h"

namespace BrixelApp {

void LetRequestsFinish(double graceSeconds) {
    Engine::WebClient& client = Engine::WebClient::Instance();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(graceSeconds);
    // The deadline is tested between polls, so the wait can overrun by one poll and sleep.
    while (client.InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace BrixelApp
