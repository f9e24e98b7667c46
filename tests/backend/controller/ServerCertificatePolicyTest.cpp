/*
 * Checks which TLS certificate findings the client's policy accepts, by building check results by
 * hand and passing them to Validate without any connection.
 */
#include <gtest/gtest.h>

#include "backend/controller/ServerCertificatePolicy.h"

namespace {

using Engine::CertificateCheck;
using Engine::CertificateProblem;

// The defaults describe a certificate that is present and matches its host, so each case names
// only what is wrong. Every problem becomes one chain entry with its other fields left neutral.
CertificateCheck With(std::vector<CertificateProblem> problems, bool hasCertificate = true,
                      bool mismatch = false) {
    CertificateCheck check;
    check.host = "tracker.example";
    check.hasCertificate = hasCertificate;
    check.hostNameMismatch = mismatch;
    for (auto problem : problems) {
        check.chainStatus.push_back({problem, 0, "", 0});
    }
    return check;
}

// An unknown revocation status is tolerated, even when reported twice, but it excuses nothing
// else: combined with a name mismatch or a bad signature the certificate is still refused.
TEST(ServerCertificatePolicy, ToleratesOnlyUnknownRevocation) {
    struct Case {
        const char* name;
        CertificateCheck check;
        bool accepted;
    };
    std::vector<Case> cases = {
        {"clean chain", With({}), true},
        {"revocation unknown",
         With({CertificateProblem::RevocationStatusUnknown,
               CertificateProblem::RevocationStatusUnknown}),
         true},
        {"no certificate", With({}, false), false},
        {"host name mismatch", With({}, true, true), false},
        {"mismatch with unknown revocation",
         With({CertificateProblem::RevocationStatusUnknown}, true, true), false},
        {"untrusted root", With({CertificateProblem::UntrustedRoot}), false},
        {"expired", With({CertificateProblem::NotTimeValid}), false},
        {"revoked", With({CertificateProblem::Revoked}), false},
        {"unknown revocation and a bad signature",
         With({CertificateProblem::RevocationStatusUnknown, CertificateProblem::InvalidSignature}),
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BrixelGM::ServerCertificatePolicy::Validate(c.check), c.accepted) << c.name;
    }
}

}  // namespace
