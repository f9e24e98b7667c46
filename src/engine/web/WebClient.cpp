#include "engine/web/WebClient.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/StaticState.h"

namespace Engine {

namespace {

std::unique_ptr<WebClient>& InstanceSlot() {
    static std::unique_ptr<WebClient> instance;
    return instance;
}

const bool kWebClientReset = StaticState::RegisterReset([] { InstanceSlot().reset(); });

}  // namespace

WebClient::~WebClient() = default;

void WebClient::PollInstance() {
    if (auto& instance = InstanceSlot()) {
        instance->Poll();
    }
}

WebClient& WebClient::Instance() {
    auto& instance = InstanceSlot();
    if (!instance) {
        instance = Create();
    }
    return *instance;
}

void WebClient::Send(const std::shared_ptr<WebRequest>& request) {
    if (!request) {
        throw std::invalid_argument("WebClient::Send: the request is null");
    }
    if (request->IsSent()) {
        throw std::logic_error("WebClient::Send: the request to " + request->Url() +
                               " was already sent");
    }
    Start(*request);
    request->_sent = true;
    request->_client = this;
    _inFlight.push_back(request.get());
}

void WebClient::Complete(WebRequest& request, long responseCode, WebFailure failure,
                         std::string error, std::string text) {
    Remove(request);
    request.Finish(responseCode, failure, std::move(error), std::move(text));
}

void WebClient::AbortAll() {
    while (!_inFlight.empty()) {
        Complete(*_inFlight.back(), 0, WebFailure::Aborted, "Web client shut down", {});
    }
}

void WebClient::Remove(WebRequest& request) {
    Stop(request);
    _inFlight.erase(std::find(_inFlight.begin(), _inFlight.end(), &request));
    request._client = nullptr;
}

}  // namespace Engine
