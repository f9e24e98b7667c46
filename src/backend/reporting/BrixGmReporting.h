#pragma once

namespace BrixelGM {

// Session, payment, push-token, A/B and advertising-id reports.
class BrixGmReporting {
public:
    BrixGmReporting() = default;
};

}  // namespace BrixelGM
