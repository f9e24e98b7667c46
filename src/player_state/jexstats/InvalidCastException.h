#pragma once

#include <stdexcept>
#include <string>

namespace Plugins::JexStats {

// A value asked for, or given, as a type it is not held as. Most of the store's type
// checks throw it without a message.
class InvalidCastException : public std::runtime_error {
public:
    explicit InvalidCastException(const std::string& message = {}) : std::runtime_error(message) {}
};

}  // namespace Plugins::JexStats
