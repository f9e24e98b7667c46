#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace GmServer {

// How many connections each peer address holds, so that one host cannot take
// every connection the service serves.
class AddressSlots {
public:
    explicit AddressSlots(std::size_t perAddress) : _perAddress(perAddress) {}

    // False when the address already holds all it may.
    bool TryTake(const std::string& address);
    void Give(const std::string& address);

private:
    std::size_t _perAddress;
    std::mutex _mutex;
    std::unordered_map<std::string, std::size_t> _held;
};

}  // namespace GmServer
