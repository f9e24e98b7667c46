#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/routines/CustomWait.h"
#include "engine/web/WebForm.h"

namespace Engine {

class WebClient;

// Why a request got no complete answer. Every kind but None comes with an error text.
enum class WebFailure {
    None,
    ConnectionRefused,
    HostNotFound,
    TimedOut,
    CutOff,    // the connection ended before the whole answer had arrived
    TooLarge,  // the answer went past the request's size cap
    Certificate,
    Aborted,  // aborted, or the client shut down
    Other,
};

// A form POST. Configure it, hand it to WebClient::Send, then wait for IsDone() (a routine
// can yield it: it keeps waiting while in flight). The client does not own it: dropping
// the last reference to an in-flight request cancels it.
class WebRequest : public CustomWait {
public:
    WebRequest(std::string url, WebForm form);
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Url() const { return _url; }
    const WebForm& Form() const { return _form; }

    // Whole seconds; 0 means no timeout. Settings are read when the request is sent.
    int Timeout() const { return _timeoutSeconds; }
    void SetTimeout(int seconds);
    bool ChunkedTransfer() const { return _chunkedTransfer; }
    void SetChunkedTransfer(bool chunked) { _chunkedTransfer = chunked; }
    bool UseHttpContinue() const { return _useHttpContinue; }
    void SetUseHttpContinue(bool use) { _useHttpContinue = use; }
    // The answer's body is kept up to this many bytes; a longer one fails the transfer
    // (TooLarge), so that a hostile or broken server cannot make the client buffer
    // without bound.
    static constexpr size_t DefaultMaxResponseBytes = 1024 * 1024;
    size_t MaxResponseBytes() const { return _maxResponseBytes; }
    void SetMaxResponseBytes(size_t bytes) { _maxResponseBytes = bytes; }

    bool IsSent() const { return _sent; }
    bool IsDone() const { return _done; }
    bool KeepWaiting() override { return _sent && !_done; }

    // Results, valid once done. Error() is non-empty for every transport failure
    // (refused, timed out, cut off, too large, ...), even when a status and part of a
    // body arrived; a status that is not 2xx is still a response, so Error() is empty
    // for it. The status is 0 when no response arrived.
    long ResponseCode() const { return _responseCode; }
    const std::string& Error() const { return _error; }
    WebFailure Failure() const { return _failure; }
    const std::string& Text() const { return _text; }

    // Stops an in-flight request; it is then done with the error "Request aborted".
    void Abort();

private:
    friend class WebClient;

    void Finish(long responseCode, WebFailure failure, std::string error, std::string text);

    std::string _url;
    WebForm _form;
    int _timeoutSeconds = 0;
    bool _chunkedTransfer = false;
    bool _useHttpContinue = false;
    size_t _maxResponseBytes = DefaultMaxResponseBytes;

    bool _sent = false;
    bool _done = false;
    long _responseCode = 0;
    WebFailure _failure = WebFailure::None;
    std::string _error;
    std::string _text;

    WebClient* _client = nullptr;
};

}  // namespace Engine
