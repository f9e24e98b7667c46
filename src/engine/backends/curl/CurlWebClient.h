#pragma once

#include <memory>
#include <unordered_map>

#include "engine/web/WebClient.h"

namespace Engine {

class WebTransfer;

// The web transport on one curl multi handle: URL-encoded form POSTs over HTTP(S), TLS
// peers verified (and checked by CertificateValidation's validator when one is set).
class CurlWebClient final : public WebClient {
public:
    CurlWebClient();
    ~CurlWebClient() override;

    void Poll() override;

private:
    void Start(WebRequest& request) override;
    void Stop(WebRequest& request) override;

    void* _multi = nullptr;  // the CURLM handle; curl's types stay out of this header
    std::unordered_map<const WebRequest*, std::unique_ptr<WebTransfer>> _transfers;
};

}  // namespace Engine
