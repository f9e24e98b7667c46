/*
 * Lets the process's validator decide whether a TLS peer is accepted. AttachCertificateValidation
 * stores the expected host in the TLS context and installs VerifyPeer, which OpenSSL calls during
 * the handshake. VerifyPeer runs the normal chain verification with CollectProblem gathering the
 * problems into a CertificateCheck, adds the chain, and passes it all to the validator. Without a
 * validator, OpenSSL's own verification stands.
 */
#include "engine/backends/curl/TlsPeerCheck.h"

#include <arpa/inet.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "engine/web/CertificateValidation.h"

namespace Engine {

namespace {

// Where the collecting verify callback finds the check being filled in.
int CheckIndex() {
    // Reserved once per process; VerifyPeer stores and CollectProblem reads under this same index.
    static const int index = CRYPTO_get_ex_new_index(CRYPTO_EX_INDEX_X509_STORE_CTX, 0, nullptr,
                                                     nullptr, nullptr, nullptr);
    return index;
}

// Groups OpenSSL's many codes into the few kinds a validator deals with. CollectProblem stores the
// raw code next to the kind, so a code that ends up as Other can still be told apart.
CertificateProblem Classify(int code) {
    switch (code) {
        case X509_V_ERR_UNABLE_TO_GET_CRL:
        case X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER:
        case X509_V_ERR_CRL_NOT_YET_VALID:
        case X509_V_ERR_CRL_HAS_EXPIRED:
        case X509_V_ERR_OCSP_CERT_UNKNOWN:
            return CertificateProblem::RevocationStatusUnknown;
        case X509_V_ERR_CERT_REVOKED:
            return CertificateProblem::Revoked;
        case X509_V_ERR_CERT_NOT_YET_VALID:
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
        case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
            return CertificateProblem::NotTimeValid;
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_CERT_UNTRUSTED:
        case X509_V_ERR_CERT_REJECTED:
            return CertificateProblem::UntrustedRoot;
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
            return CertificateProblem::PartialChain;
        case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
        case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
            return CertificateProblem::InvalidSignature;
        case X509_V_ERR_INVALID_PURPOSE:
        case X509_V_ERR_INVALID_CA:
        case X509_V_ERR_PATH_LENGTH_EXCEEDED:
        case X509_V_ERR_KEYUSAGE_NO_CERTSIGN:
        case X509_V_ERR_INVALID_EXTENSION:
            return CertificateProblem::InvalidUsage;
        default:
            return CertificateProblem::Other;
    }
}

// These two concern the name and not the chain, so they set a flag of their own and do not appear
// in chainStatus.
bool IsNameMismatch(int code) {
    return code == X509_V_ERR_HOSTNAME_MISMATCH || code == X509_V_ERR_IP_ADDRESS_MISMATCH;
}

// Records each problem and lets the verification go on, so that the validator sees them all.
int CollectProblem(int ok, X509_STORE_CTX* context) {
    // OpenSSL also calls back for certificates that passed; there is nothing to record then.
    if (ok == 1) {
        return 1;
    }
    auto* check = static_cast<CertificateCheck*>(X509_STORE_CTX_get_ex_data(context, CheckIndex()));
    const int code = X509_STORE_CTX_get_error(context);
    if (IsNameMismatch(code)) {
        check->hostNameMismatch = true;
    } else {
        check->chainStatus.push_back({Classify(code), code, X509_verify_cert_error_string(code),
                                      X509_STORE_CTX_get_error_depth(context)});
    }
    // Returning 0 would stop the verification at the first problem.
    return 1;
}

std::vector<std::string> ChainToDer(X509_STORE_CTX* context) {
    std::vector<std::string> der;
    // The chain still belongs to the context, so it is not freed here. If there is none, the count
    // is not positive and the result is empty.
    STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(context);
    for (int i = 0; i < sk_X509_num(chain); ++i) {
        unsigned char* bytes = nullptr;
        // Given a null pointer, i2d_X509 allocates the buffer itself, hence the OPENSSL_free in
        // each round. A certificate that cannot be encoded is left out.
        const int length = i2d_X509(sk_X509_value(chain, i), &bytes);
        if (length > 0) {
            der.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
        }
        OPENSSL_free(bytes);
    }
    return der;
}

std::string ExpectedHost(X509_STORE_CTX* context) {
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context);
    // Reads back what AttachCertificateValidation stored: a name or an IP address, or an empty
    // string if neither is set. The name is borrowed from the param, while the address text is a
    // fresh copy that must be freed.
    if (const char* host = X509_VERIFY_PARAM_get0_host(param, 0)) {
        return host;
    }
    char* ip = X509_VERIFY_PARAM_get1_ip_asc(param);
    std::string host = ip ? ip : "";
    OPENSSL_free(ip);
    return host;
}

// Replaces the TLS library's chain verification for one connection.
int VerifyPeer(X509_STORE_CTX* context, void*) {
    // Asked again here because the validator may have been removed since the hook was attached.
    const CertificateValidation::ValidatorPtr validator = CertificateValidation::Current();
    if (!validator) {
        return X509_verify_cert(context);
    }

    CertificateCheck check;
    check.host = ExpectedHost(context);
    check.hasCertificate = X509_STORE_CTX_get0_cert(context) != nullptr;
    if (check.hasCertificate) {
        // The context points at a local variable, so the pointer is set just before verification
        // and cleared right after it.
        X509_STORE_CTX_set_ex_data(context, CheckIndex(), &check);
        X509_STORE_CTX_set_verify_cb(context, CollectProblem);
        X509_verify_cert(context);
        X509_STORE_CTX_set_ex_data(context, CheckIndex(), nullptr);
        // Comes after X509_verify_cert, which builds the chain.
        check.chainDer = ChainToDer(context);
    }

    if ((*validator)(check)) {
        // The TLS session and curl read the store's error afterwards: clear it, or an
        // accepted peer still fails.
        X509_STORE_CTX_set_error(context, X509_V_OK);
        return 1;
    }
    // A rejection needs an error to report. One found by the verification is kept as the more
    // exact reason; the general code is for a validator that refuses a chain without one.
    if (X509_STORE_CTX_get_error(context) == X509_V_OK) {
        X509_STORE_CTX_set_error(context, X509_V_ERR_APPLICATION_VERIFICATION);
    }
    return 0;
}

bool IsIpAddress(const std::string& host) {
    // Sized for IPv6, which also fits IPv4; only whether the text parses matters.
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), address) == 1 ||
           inet_pton(AF_INET6, host.c_str(), address) == 1;
}

}  // namespace

void AttachCertificateValidation(ssl_ctx_st* context, const std::string& host) {
    if (!CertificateValidation::HasValidator()) {
        return;
    }
    // The name check then runs inside the verification, so the validator hears of a
    // mismatch; curl checks the name again after the handshake either way.
    X509_VERIFY_PARAM* param = SSL_CTX_get0_param(context);
    // Certificates list IP addresses apart from DNS names, so an address set as a host name would
    // not be matched against them.
    if (IsIpAddress(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
    } else {
        // A wildcard then has to fill a whole label: "*" can match, "w*" cannot.
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
    }
    SSL_CTX_set_cert_verify_callback(context, VerifyPeer, nullptr);
}

}  // namespace Engine
