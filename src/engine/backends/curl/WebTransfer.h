#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <string>

#include "engine/web/WebRequest.h"

namespace Engine {

// The curl side of one in-flight request: the easy handle and what it points into.
// Private to the web client.
class WebTransfer {
public:
    // `timeoutScale` multiplies the request's timeout (tests shorten it).
    WebTransfer(WebRequest& request, const std::string& caFile, double timeoutScale);
    ~WebTransfer();
    WebTransfer(const WebTransfer&) = delete;
    WebTransfer& operator=(const WebTransfer&) = delete;

    CURL* Handle() const { return _easy; }
    // What went wrong with a finished transfer, and its text (empty on success).
    WebFailure Failure(CURLcode result) const;
    std::string ErrorText(CURLcode result) const;
    long ResponseCode() const;
    std::string TakeResponse() { return std::move(_response); }

private:
    static size_t Write(char* data, size_t size, size_t count, void* transfer);
    static size_t Read(char* buffer, size_t size, size_t count, void* transfer);
    static CURLcode SetUpTls(CURL* easy, void* sslContext, void* transfer);

    CURL* _easy = nullptr;
    curl_slist* _headers = nullptr;
    std::string _body;
    size_t _bodyOffset = 0;
    std::string _host;
    std::string _response;
    size_t _maxResponseBytes = 0;
    bool _tooLarge = false;
    char _errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace Engine
