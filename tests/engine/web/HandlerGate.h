#pragma once

#include <condition_variable>
#include <mutex>

namespace WebTestSupport {

// Holds server handlers until the test opens it, and tells the test how many arrived.
class HandlerGate {
public:
    // Called by a handler: counts it in, then blocks until Open().
    void Pass() {
        std::unique_lock lock(_mutex);
        ++_arrived;
        _changed.notify_all();
        _changed.wait(lock, [this] { return _open; });
    }
    void Open() {
        std::lock_guard lock(_mutex);
        _open = true;
        _changed.notify_all();
    }
    int Arrived() {
        std::lock_guard lock(_mutex);
        return _arrived;
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    int _arrived = 0;
    bool _open = false;
};

}  // namespace WebTestSupport
