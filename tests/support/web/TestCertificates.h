#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <string>

namespace WebTestSupport {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};

// A freshly generated key and the certificate for it.
struct Credentials {
    std::unique_ptr<EVP_PKEY, KeyDeleter> key;
    std::unique_ptr<X509, CertificateDeleter> certificate;
};

// A self-signed certificate authority.
Credentials MakeCertificateAuthority(const std::string& commonName);
// A server certificate for one DNS name, issued by the authority.
Credentials MakeServerCertificate(const Credentials& authority, const std::string& dnsName);
void WritePem(const X509& certificate, const std::filesystem::path& path);

}  // namespace WebTestSupport
