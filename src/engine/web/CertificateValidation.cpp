#include "engine/web/CertificateValidation.h"

#include <mutex>

#include "engine/core/StaticState.h"

namespace Engine {

namespace {

// Under a lock so that a verification running on another thread reads a whole validator
// (a lock rather than std::atomic<shared_ptr>, which the browser build's C++ library lacks).
struct SharedValidator {
    std::mutex lock;
    CertificateValidation::ValidatorPtr validator;
};

SharedValidator& Shared() {
    static SharedValidator shared;
    return shared;
}

const bool kCertificateValidationReset =
    StaticState::RegisterReset([] { CertificateValidation::SetValidator({}); });

}  // namespace

const char* ToString(CertificateProblem problem) {
    switch (problem) {
        case CertificateProblem::RevocationStatusUnknown:
            return "RevocationStatusUnknown";
        case CertificateProblem::Revoked:
            return "Revoked";
        case CertificateProblem::NotTimeValid:
            return "NotTimeValid";
        case CertificateProblem::UntrustedRoot:
            return "UntrustedRoot";
        case CertificateProblem::PartialChain:
            return "PartialChain";
        case CertificateProblem::InvalidSignature:
            return "InvalidSignature";
        case CertificateProblem::InvalidUsage:
            return "InvalidUsage";
        case CertificateProblem::Other:
            return "Other";
    }
    return "Other";
}

void CertificateValidation::SetValidator(Validator validator) {
    ValidatorPtr next = validator ? std::make_shared<const Validator>(std::move(validator)) : nullptr;
    SharedValidator& shared = Shared();
    const std::lock_guard<std::mutex> hold(shared.lock);
    shared.validator = std::move(next);
}

bool CertificateValidation::HasValidator() {
    return Current() != nullptr;
}

CertificateValidation::ValidatorPtr CertificateValidation::Current() {
    SharedValidator& shared = Shared();
    const std::lock_guard<std::mutex> hold(shared.lock);
    return shared.validator;
}

}  // namespace Engine
