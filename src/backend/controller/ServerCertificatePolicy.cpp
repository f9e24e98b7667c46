#include "backend/controller/ServerCertificatePolicy.h"

#include <algorithm>

namespace BrixelGM {

bool ServerCertificatePolicy::Validate(const Engine::CertificateCheck& check) {
    if (!check.HasPolicyErrors()) {
        return true;
    }
    if (!check.hasCertificate || check.hostNameMismatch) {
        return false;
    }
    // Revocation lists are often out of reach on phones; any other chain problem
    // is a real one.
    return std::all_of(check.chainStatus.begin(), check.chainStatus.end(), [](const auto& status) {
        return status.problem == Engine::CertificateProblem::RevocationStatusUnknown;
    });
}

}  // namespace BrixelGM
