/*
 * Builds throwaway X.509 credentials in memory with OpenSSL, so that TLS tests need no stored
 * keys. MakeCertificateAuthority comes first, as its key signs what MakeServerCertificate issues
 * and its certificate supplies the issuer name and key identifier. Both start from MakeKey and
 * MakeCertificate, add their extensions and sign last. WritePem exports a certificate, without its
 * key, to a file.
 */
#include "support/web/TestCertificates.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace WebTestSupport {

namespace {

// Turns OpenSSL's failure results into exceptions, with `what` naming the step that failed.
void Require(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("certificate generation failed: ") + what);
    }
}

std::unique_ptr<EVP_PKEY, KeyDeleter> MakeKey() {
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    Require(key != nullptr, "key");
    return key;
}

// `value` uses OpenSSL's configuration syntax, where a leading "critical," marks the extension as
// critical. The issuer is needed for values derived from its certificate, such as the authority
// key identifier.
void AddExtension(X509& certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, &certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Require(extension != nullptr, value);
    X509_add_ext(&certificate, extension, -1);
    // X509_add_ext stores a copy, so the original is still ours to free.
    X509_EXTENSION_free(extension);
}

// An unsigned certificate for the key, valid from an hour ago for a day.
std::unique_ptr<X509, CertificateDeleter> MakeCertificate(EVP_PKEY& key,
                                                          const std::string& commonName) {
    // The counter gives successive certificates different serial numbers, even under one
    // authority.
    static long serial = 1;
    std::unique_ptr<X509, CertificateDeleter> certificate(X509_new());
    // Versions count from zero here, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial++);
    // Both offsets count from now, so the whole span is 3600 + 86400 = 90000 seconds, or 25 hours.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 86400);
    X509_set_pubkey(certificate.get(), &key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate.get()), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    return certificate;
}

}  // namespace

Credentials MakeCertificateAuthority(const std::string& commonName) {
    Credentials authority{MakeKey(), nullptr};
    authority.certificate = MakeCertificate(*authority.key, commonName);
    X509& certificate = *authority.certificate;
    // Issuer and subject being the same name is what marks the certificate as self-issued.
    X509_set_issuer_name(&certificate, X509_get_subject_name(&certificate));
    AddExtension(certificate, &certificate, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate, &certificate, NID_key_usage, "critical,keyCertSign,cRLSign");
    // "hash" derives the identifier from the public key. Server certificates refer to it, so
    // leaving it out would make their "keyid:always" extension fail.
    AddExtension(certificate, &certificate, NID_subject_key_identifier, "hash");
    // The signature covers names, dates and extensions, so all of them must be in place by now.
    // X509_sign returns the signature's size, or 0 on failure.
    Require(X509_sign(&certificate, authority.key.get(), EVP_sha256()) > 0, "sign authority");
    return authority;
}

Credentials MakeServerCertificate(const Credentials& authority, const std::string& dnsName) {
    Credentials server{MakeKey(), nullptr};
    server.certificate = MakeCertificate(*server.key, dnsName);
    X509& certificate = *server.certificate;
    X509* issuer = authority.certificate.get();
    X509_set_issuer_name(&certificate, X509_get_subject_name(issuer));
    AddExtension(certificate, issuer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(certificate, issuer, NID_key_usage, "critical,digitalSignature");
    AddExtension(certificate, issuer, NID_ext_key_usage, "serverAuth");
    // Clients match the host name against this entry; the common name alone is not enough for many
    // of them.
    AddExtension(certificate, issuer, NID_subject_alt_name, ("DNS:" + dnsName).c_str());
    AddExtension(certificate, issuer, NID_authority_key_identifier, "keyid:always");
    // Signed with the authority's key, not the server's own, so that it verifies against the
    // authority's certificate.
    Require(X509_sign(&certificate, authority.key.get(), EVP_sha256()) > 0, "sign server");
    return server;
}

void WritePem(const X509& certificate, const std::filesystem::path& path) {
    BIO* file = BIO_new_file(path.c_str(), "w");
    Require(file != nullptr, "open PEM file");
    const bool written = PEM_write_bio_X509(file, &certificate) == 1;
    // Freed before the result is checked, so a failed write doesn't leave the file open when
    // Require throws.
    BIO_free(file);
    Require(written, "write PEM file");
}

}  // namespace WebTestSupport
