#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/web/WebRequest.h"

namespace Engine {

// Runs web requests on one curl multi handle. Nothing happens between calls to Poll():
// the frame loop must call it once per frame. Poll() never blocks, so a slow server
// never stalls a frame. Main thread only.
class WebClient {
public:
    WebClient();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // The process-wide client, created on first use.
    static WebClient& Instance();
    // Polls the process-wide client if one exists; the frame loop calls this each frame.
    static void PollInstance();

    // Starts the request. The caller keeps it alive; a request can be sent only once.
    void Send(const std::shared_ptr<WebRequest>& request);
    // Moves every transfer forward as far as it can go without waiting and completes the
    // finished ones.
    void Poll();
    size_t InFlight() const { return _inFlight.size(); }

    // A CA bundle that replaces the system's trusted roots for requests sent from now on;
    // empty restores the system's.
    void SetCaFile(std::string path) { _caFile = std::move(path); }
    const std::string& CaFile() const { return _caFile; }
    // Multiplies the timeout of requests sent from now on; tests shorten timeouts with
    // it, so that waiting for one costs milliseconds.
    void SetTimeoutScale(double scale) { _timeoutScale = scale; }

private:
    friend class WebRequest;

    void Remove(WebRequest& request);

    void* _multi = nullptr;  // the CURLM handle; curl's types stay out of this header
    std::vector<WebRequest*> _inFlight;
    std::string _caFile;
    double _timeoutScale = 1.0;
};

}  // namespace Engine
