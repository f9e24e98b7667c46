#pragma once

#include <stdexcept>
#include <string>

namespace BrixelUtils {

// A call with an argument the operation cannot accept (a duplicate key, say).
class ArgumentException : public std::invalid_argument {
public:
    explicit ArgumentException(const std::string& message) : std::invalid_argument(message) {}
};

// A lookup of a key that is not there.
class KeyNotFoundException : public std::out_of_range {
public:
    explicit KeyNotFoundException(const std::string& message) : std::out_of_range(message) {}
};

}  // namespace BrixelUtils
