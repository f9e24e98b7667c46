/*
 * Works out how the machine is connected in two steps: Read gathers facts about the interfaces,
 * and Classify reduces them to one reachability value. Read merges the getifaddrs list by name and
 * then adds the sysfs details. Classify touches no system state, so it can be given hand-made
 * entries. The result speaks of links and addresses only; no remote host is contacted.
 */
#include "engine/backends/linux/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <fstream>
#include <string_view>

namespace Engine {

namespace {

// Link types of mobile data connections (linux/if_arp.h).
constexpr int HardwareTypePpp = 512;
constexpr int HardwareTypeRawIp = 519;

// One sign is enough, so a modem with an unusual name is still recognised by its device type or
// link type.
bool IsMobile(const NetworkInterfaces::Entry& entry) {
    constexpr std::string_view mobilePrefixes[] = {"wwan", "wwp", "rmnet", "ppp"};
    const bool mobileName =
        std::any_of(std::begin(mobilePrefixes), std::end(mobilePrefixes),
                    [&](std::string_view prefix) { return entry.name.starts_with(prefix); });
    return mobileName || entry.deviceType == "wwan" || entry.hardwareType == HardwareTypePpp ||
           entry.hardwareType == HardwareTypeRawIp;
}

bool IsUsable(const NetworkInterfaces::Entry& entry) {
    const unsigned upAndRunning = IFF_UP | IFF_RUNNING;
    // Both bits must be set, hence the comparison with the whole mask. Flags 0x1003 masked with
    // 0x41 leave 0x01, so an interface that is up but not running is rejected.
    return (entry.flags & IFF_LOOPBACK) == 0 && (entry.flags & upAndRunning) == upAndRunning &&
           entry.hasAddress;
}

std::string DeviceType(const std::filesystem::path& interfaceDir) {
    std::ifstream uevent(interfaceDir / "uevent");
    std::string line;
    constexpr std::string_view key = "DEVTYPE=";
    while (std::getline(uevent, line)) {
        if (line.starts_with(key)) {
            return line.substr(key.size());
        }
    }
    return {};
}

int HardwareType(const std::filesystem::path& interfaceDir) {
    std::ifstream type(interfaceDir / "type");
    int value = 0;
    // An unreadable or non-numeric file gives 0, which matches neither mobile link type.
    return type >> value ? value : 0;
}

}  // namespace

std::vector<NetworkInterfaces::Entry> NetworkInterfaces::Read(
    const std::filesystem::path& sysRoot) {
    std::vector<Entry> entries;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return entries;
    }
    for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
        if (item->ifa_name == nullptr) {
            continue;
        }
        // getifaddrs lists an interface once per address, so one with a link-level, an IPv4 and an
        // IPv6 address appears three times and is merged into one entry here.
        auto entry = std::find_if(entries.begin(), entries.end(),
                                  [&](const Entry& e) { return e.name == item->ifa_name; });
        if (entry == entries.end()) {
            entries.push_back({item->ifa_name, item->ifa_flags, false, {}, 0});
            // push_back may move the vector's storage, so the iterator is taken afresh.
            entry = entries.end() - 1;
        }
        entry->flags |= item->ifa_flags;
        // ifa_addr may be null for an interface without an address. Link-level addresses have
        // another family and do not set hasAddress.
        const int family = item->ifa_addr ? item->ifa_addr->sa_family : AF_UNSPEC;
        entry->hasAddress = entry->hasAddress || family == AF_INET || family == AF_INET6;
    }
    // The names were copied into the entries, so the list can be released before the sysfs reads.
    freeifaddrs(list);
    for (Entry& entry : entries) {
        const std::filesystem::path dir = sysRoot / "class" / "net" / entry.name;
        entry.deviceType = DeviceType(dir);
        entry.hardwareType = HardwareType(dir);
    }
    return entries;
}

NetworkReachability NetworkInterfaces::Classify(const std::vector<Entry>& interfaces) {
    NetworkReachability reachability = NetworkReachability::NotReachable;
    for (const Entry& entry : interfaces) {
        if (!IsUsable(entry)) {
            continue;
        }
        if (!IsMobile(entry)) {
            // A usable non-mobile link settles the answer, while a mobile one is only remembered.
            // With wwan0 and eth0 both usable the result is the local network, in whichever order
            // they come.
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        }
        reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
    }
    return reachability;
}

}  // namespace Engine
