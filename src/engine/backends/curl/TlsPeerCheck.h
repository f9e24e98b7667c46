#pragma once

#include <string>

struct ssl_ctx_st;

namespace Engine {

// Hooks a connection's TLS context that will connect to the host, so that the process's
// CertificateValidation validator, when one is set, decides about the peer's chain
// (called by the web transport while curl sets the connection up).
void AttachCertificateValidation(ssl_ctx_st* context, const std::string& host);

}  // namespace Engine
