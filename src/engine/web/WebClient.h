#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/web/WebRequest.h"

namespace Engine {

// The web transport: runs web requests, and nothing happens between calls to Poll(): the
// frame loop calls it once per frame. Poll() never blocks, so a slow server never stalls
// a frame. Main thread only. A program links one transport (backends/curl on a desktop),
// which makes the process-wide one.
class WebClient {
public:
    virtual ~WebClient();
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
    virtual void Poll() = 0;
    size_t InFlight() const { return _inFlight.size(); }

    // A CA bundle that replaces the system's trusted roots for requests sent from now on;
    // empty restores the system's.
    void SetCaFile(std::string path) { _caFile = std::move(path); }
    const std::string& CaFile() const { return _caFile; }
    // Multiplies the timeout of requests sent from now on; tests shorten timeouts with
    // it, so that waiting for one costs milliseconds.
    void SetTimeoutScale(double scale) { _timeoutScale = scale; }
    double TimeoutScale() const { return _timeoutScale; }

protected:
    WebClient() = default;

    // The transport's side of Send and of taking a request off the wire.
    virtual void Start(WebRequest& request) = 0;
    virtual void Stop(WebRequest& request) = 0;
    // Ends an in-flight request with what arrived.
    void Complete(WebRequest& request, long responseCode, WebFailure failure, std::string error,
                  std::string text);
    // Requests outlive the client they were sent on: a transport's destructor ends them,
    // so that no one waits forever.
    void AbortAll();

private:
    friend class WebRequest;

    // Defined by the transport the program links.
    static std::unique_ptr<WebClient> Create();
    void Remove(WebRequest& request);

    std::vector<WebRequest*> _inFlight;
    std::string _caFile;
    double _timeoutScale = 1.0;
};

}  // namespace Engine
