#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/web/CertificateCheck.h"

struct ssl_ctx_st;

namespace Engine {

// The process-wide server-certificate check. Without a validator, TLS peers get the TLS
// library's own verification against the trusted CAs. With one, every problem the library
// finds is collected into a CertificateCheck and the validator decides, once per new
// connection. curl runs it inside WebClient::Poll(), but a validator must not rely on the
// thread and must not touch shared mutable state. Set it before requests start.
// A host-name mismatch never passes: curl checks the name again after the handshake.
class CertificateValidation {
public:
    using Validator = std::function<bool(const CertificateCheck&)>;

    // An empty validator restores the library's own verification.
    static void SetValidator(Validator validator);
    static bool HasValidator();

    // Hooks a connection's TLS context that will connect to the host (called by the web
    // client while curl sets the connection up).
    static void Attach(ssl_ctx_st* context, const std::string& host);
};

}  // namespace Engine
