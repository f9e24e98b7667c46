#pragma once

#include <stdexcept>
#include <string>

namespace GmServer {

// The database failed; the request itself may be fine and can be retried.
class StorageError : public std::runtime_error {
public:
    explicit StorageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace GmServer
