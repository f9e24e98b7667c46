#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/web/CertificateCheck.h"

namespace Engine {

// The process-wide server-certificate check. Without a validator, TLS peers get the TLS
// library's own verification against the trusted CAs. With one, every problem the library
// finds is collected into a CertificateCheck and the validator decides, once per new
// connection: the web transport hooks it into its TLS library (backends/curl's
// TlsPeerCheck). curl runs it inside WebClient::Poll(), but a validator must not rely on
// the thread and must not touch shared mutable state. Set it before requests start.
// A host-name mismatch never passes: curl checks the name again after the handshake.
// A browser does its own certificate checks and asks no validator.
class CertificateValidation {
public:
    using Validator = std::function<bool(const CertificateCheck&)>;
    using ValidatorPtr = std::shared_ptr<const Validator>;

    // An empty validator restores the library's own verification.
    static void SetValidator(Validator validator);
    static bool HasValidator();
    // The validator set now; empty without one.
    static ValidatorPtr Current();
};

}  // namespace Engine
