/*
 * Counts the slots each address holds, under one mutex; every successful TryTake needs one
 * matching Give.
 */
#include "AddressSlots.h"

namespace GmServer {

bool AddressSlots::TryTake(const std::string& address) {
    std::lock_guard lock(_mutex);
    std::size_t& held = _held[address];
    if (held >= _perAddress) {
        return false;
    }
    ++held;
    return true;
}

void AddressSlots::Give(const std::string& address) {
    std::lock_guard lock(_mutex);
    const auto found = _held.find(address);
    // An address with no entry is ignored.
    if (found != _held.end() && --found->second == 0) {
        _held.erase(found);
    }
}

}  // namespace GmServer
