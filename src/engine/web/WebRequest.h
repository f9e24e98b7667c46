#pragma once

#include <memory>
#include <string>

#include "engine/routines/CustomWait.h"
#include "engine/web/WebForm.h"

namespace Engine {

class WebClient;
class WebTransfer;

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

    bool IsSent() const { return _sent; }
    bool IsDone() const { return _done; }
    bool KeepWaiting() override { return _sent && !_done; }

    // Results, valid once done. The status is 0 when no response arrived; a status that
    // is not 2xx is still a response, so Error() is empty for it.
    long ResponseCode() const { return _responseCode; }
    const std::string& Error() const { return _error; }
    const std::string& Text() const { return _text; }

    // Stops an in-flight request; it is then done with the error "Request aborted".
    void Abort();

private:
    friend class WebClient;

    void Finish(long responseCode, std::string error);

    std::string _url;
    WebForm _form;
    int _timeoutSeconds = 0;
    bool _chunkedTransfer = false;
    bool _useHttpContinue = false;

    bool _sent = false;
    bool _done = false;
    long _responseCode = 0;
    std::string _error;
    std::string _text;

    WebClient* _client = nullptr;
    std::unique_ptr<WebTransfer> _transfer;
};

}  // namespace Engine
