#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/web/WebClient.h"

namespace WebTestSupport {

// Polls the client the way frames would until the condition holds. Gives up after a long
// while so that a fault fails the test instead of hanging it; returns whether it held.
inline bool PollUntil(Engine::WebClient& client, const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool PollUntilDone(Engine::WebClient& client, const Engine::WebRequest& request) {
    return PollUntil(client, [&] { return request.IsDone(); });
}

}  // namespace WebTestSupport
