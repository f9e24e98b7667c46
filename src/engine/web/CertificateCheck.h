#pragma once

#include <string>
#include <vector>

namespace Engine {

// Kinds of chain problems, grouped from the TLS library's verification codes.
enum class CertificateProblem {
    // No usable revocation information: CRL missing or out of date, OCSP status unknown.
    RevocationStatusUnknown,
    Revoked,
    NotTimeValid,
    UntrustedRoot,
    PartialChain,
    InvalidSignature,
    InvalidUsage,
    Other,
};

const char* ToString(CertificateProblem problem);

// One problem found while verifying the peer's chain.
struct ChainStatus {
    CertificateProblem problem = CertificateProblem::Other;
    int code = 0;      // the OpenSSL verify error code
    std::string text;  // the OpenSSL description of that code
    int depth = 0;     // position in the chain, 0 being the peer's own certificate
};

// What a certificate validator learns about a TLS peer before it decides.
struct CertificateCheck {
    std::string host;  // the host the connection was made to
    bool hasCertificate = false;
    bool hostNameMismatch = false;
    std::vector<ChainStatus> chainStatus;
    // The chain as verified, peer certificate first, each in DER form.
    std::vector<std::string> chainDer;

    bool HasPolicyErrors() const {
        return !hasCertificate || hostNameMismatch || !chainStatus.empty();
    }
};

}  // namespace Engine
