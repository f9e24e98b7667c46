#include "engine/web/CertificateValidation.h"

#include <atomic>

#include "engine/core/StaticState.h"

namespace Engine {

namespace {

// Atomic so that a verification running on another thread reads a whole validator.
std::atomic<CertificateValidation::ValidatorPtr>& CurrentValidator() {
    static std::atomic<CertificateValidation::ValidatorPtr> validator;
    return validator;
}

const bool kResetRegistered =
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
    CurrentValidator().store(validator ? std::make_shared<const Validator>(std::move(validator))
                                       : nullptr);
}

bool CertificateValidation::HasValidator() {
    return CurrentValidator().load() != nullptr;
}

CertificateValidation::ValidatorPtr CertificateValidation::Current() {
    return CurrentValidator().load();
}

}  // namespace Engine
