/*
 * Runs web requests side by side without blocking: Start hands each one to a shared curl multi
 * handle, and Poll moves them all along and completes those that are done. _transfers owns the
 * WebTransfer of each running request, keyed by the request's address, so a request must stay in
 * place until Stop drops its entry. Requests advance only while Poll is called.
 */
#include "engine/backends/curl/CurlWebClient.h"

#include <curl/curl.h>

#include <stdexcept>
#include <string>

#include "engine/backends/curl/WebTransfer.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {

void InitializeCurlOnce() {
    // The static runs the global setup once, even with several threads, and keeps the result, so
    // after a failure each later client throws too.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) {
        throw std::runtime_error(std::string("curl_global_init failed: ") +
                                 curl_easy_strerror(result));
    }
}

CURLM* Multi(void* multi) {
    return static_cast<CURLM*>(multi);
}

}  // namespace

std::unique_ptr<WebClient> WebClient::Create() {
    return std::make_unique<CurlWebClient>();
}

CurlWebClient::CurlWebClient() {
    InitializeCurlOnce();
    _multi = curl_multi_init();
    if (!_multi) {
        throw std::runtime_error("curl_multi_init failed");
    }
}

CurlWebClient::~CurlWebClient() {
    // Must come first: the multi handle is still valid here, and virtual calls still reach this
    // class's Stop.
    AbortAll();
    curl_multi_cleanup(Multi(_multi));
}

void CurlWebClient::Start(WebRequest& request) {
    auto transfer = std::make_unique<WebTransfer>(request, CaFile(), TimeoutScale());
    // Lets Poll get from a finished easy handle back to its request.
    curl_easy_setopt(transfer->Handle(), CURLOPT_PRIVATE, &request);
    const CURLMcode added = curl_multi_add_handle(Multi(_multi), transfer->Handle());
    if (added != CURLM_OK) {
        throw std::runtime_error(std::string("WebClient::Send: ") + curl_multi_strerror(added));
    }
    _transfers.emplace(&request, std::move(transfer));
}

void CurlWebClient::Poll() {
    if (InFlight() == 0) {
        return;
    }
    int running = 0;
    const CURLMcode performed = curl_multi_perform(Multi(_multi), &running);
    if (performed != CURLM_OK) {
        Log::Error(std::string("WebClient: curl_multi_perform failed: ") +
                   curl_multi_strerror(performed));
        return;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(_multi), &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        const CURLcode result = message->data.result;
        char* request = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
        WebRequest& finished = *reinterpret_cast<WebRequest*>(request);
        WebTransfer& transfer = *_transfers.at(&finished);
        // Everything needed is taken out of the transfer before Complete, as the transfer may not
        // outlive that call.
        const long responseCode = transfer.ResponseCode();
        const WebFailure failure = transfer.Failure(result);
        std::string error = transfer.ErrorText(result);
        std::string text = transfer.TakeResponse();
        // Completing removes the handle, which invalidates the message; nothing reads it
        // afterwards.
        Complete(finished, responseCode, failure, std::move(error), std::move(text));
    }
}

void CurlWebClient::Stop(WebRequest& request) {
    auto found = _transfers.find(&request);
    // The handle leaves the multi before erase destroys the transfer, which cleans the handle up.
    // The request must have an entry here.
    curl_multi_remove_handle(Multi(_multi), found->second->Handle());
    _transfers.erase(found);
}

}  // namespace Engine
