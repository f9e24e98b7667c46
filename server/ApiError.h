#pragma once

#include <stdexcept>
#include <string>

#include "ReturnCode.h"

namespace GmServer {

// A request the service refuses; its text goes to the client as "Error", so it
// names fields but never echoes their values (one of them may be the secret key).
class ApiError : public std::runtime_error {
public:
    ApiError(ReturnCode code, const std::string& message)
        : std::runtime_error(message), _code(code) {}

    ReturnCode Code() const { return _code; }

private:
    ReturnCode _code;
};

}  // namespace GmServer
