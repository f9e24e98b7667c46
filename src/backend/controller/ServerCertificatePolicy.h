#pragma once

#include "engine/web/CertificateCheck.h"

namespace BrixelGM {

// The check installed over every secure connection to the backend: a clean
// chain passes; a missing certificate or a host-name mismatch fails; of the
// chain problems only "revocation status unknown" is tolerated.
class ServerCertificatePolicy {
public:
    static bool Validate(const Engine::CertificateCheck& check);
};

}  // namespace BrixelGM
