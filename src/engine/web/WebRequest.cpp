/*
 * Passes abort and destruction of a request on to the client attached to it, and stores the
 * outcome the client hands back through Finish.
 */
#include "engine/web/WebRequest.h"

#include <stdexcept>

#include "engine/web/WebClient.h"

namespace Engine {

WebRequest::WebRequest(std::string url, WebForm form)
    : _url(std::move(url)), _form(std::move(form)) {}

WebRequest::~WebRequest() {
    if (_client) {
        _client->Remove(*this);
    }
}

void WebRequest::SetTimeout(int seconds) {
    if (seconds < 0) {
        throw std::invalid_argument("WebRequest::SetTimeout: seconds must not be negative, got " +
                                    std::to_string(seconds));
    }
    _timeoutSeconds = seconds;
}

void WebRequest::Abort() {
    // With no client attached the call changes nothing, and the request does not become done.
    if (!_client) {
        return;
    }
    _client->Complete(*this, 0, WebFailure::Aborted, "Request aborted", {});
}

void WebRequest::Finish(long responseCode, WebFailure failure, std::string error,
                        std::string text) {
    _text = std::move(text);
    _responseCode = responseCode;
    _failure = failure;
    _error = std::move(error);
    // Set last, so the results are in place before IsDone turns true.
    _done = true;
}

}  // namespace Engine
