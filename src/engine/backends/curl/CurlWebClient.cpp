#include "engine/web/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/StaticState.h"
#include "engine/log/Log.h"
#include "engine/backends/curl/WebTransfer.h"

namespace Engine {

namespace {

void InitializeCurlOnce() {
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) {
        throw std::runtime_error(std::string("curl_global_init failed: ") +
                                 curl_easy_strerror(result));
    }
}

std::unique_ptr<WebClient>& InstanceSlot() {
    static std::unique_ptr<WebClient> instance;
    return instance;
}

const bool kResetRegistered = StaticState::RegisterReset([] { InstanceSlot().reset(); });

}  // namespace

WebClient::WebClient() {
    InitializeCurlOnce();
    _multi = curl_multi_init();
    if (!_multi) {
        throw std::runtime_error("curl_multi_init failed");
    }
}

WebClient::~WebClient() {
    // Requests outlive the client they were sent on: end them so that no one waits forever.
    while (!_inFlight.empty()) {
        WebRequest& request = *_inFlight.back();
        Remove(request);
        request.Finish(0, WebFailure::Aborted, "Web client shut down");
    }
    curl_multi_cleanup(_multi);
}

void WebClient::PollInstance() {
    if (auto& instance = InstanceSlot()) {
        instance->Poll();
    }
}

WebClient& WebClient::Instance() {
    auto& instance = InstanceSlot();
    if (!instance) {
        instance = std::make_unique<WebClient>();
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
    auto transfer = std::make_unique<WebTransfer>(*request, _caFile, _timeoutScale);
    curl_easy_setopt(transfer->Handle(), CURLOPT_PRIVATE, request.get());
    const CURLMcode added = curl_multi_add_handle(_multi, transfer->Handle());
    if (added != CURLM_OK) {
        throw std::runtime_error(std::string("WebClient::Send: ") + curl_multi_strerror(added));
    }
    request->_transfer = std::move(transfer);
    request->_sent = true;
    request->_client = this;
    _inFlight.push_back(request.get());
}

void WebClient::Poll() {
    if (_inFlight.empty()) {
        return;
    }
    int running = 0;
    const CURLMcode performed = curl_multi_perform(_multi, &running);
    if (performed != CURLM_OK) {
        Log::Error(std::string("WebClient: curl_multi_perform failed: ") +
                   curl_multi_strerror(performed));
        return;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        const CURLcode result = message->data.result;
        char* request = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
        WebRequest& finished = *reinterpret_cast<WebRequest*>(request);
        const long responseCode = finished._transfer->ResponseCode();
        const WebFailure failure = finished._transfer->Failure(result);
        std::string error = finished._transfer->ErrorText(result);
        // Removing the handle invalidates the message; nothing reads it afterwards.
        Remove(finished);
        finished.Finish(responseCode, failure, std::move(error));
    }
}

void WebClient::Remove(WebRequest& request) {
    curl_multi_remove_handle(_multi, request._transfer->Handle());
    _inFlight.erase(std::find(_inFlight.begin(), _inFlight.end(), &request));
    request._client = nullptr;
}

}  // namespace Engine
