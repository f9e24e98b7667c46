#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/NetworkReachability.h"

namespace Engine {

// Reachability from the machine's network interfaces: any interface that is up and
// running with an IPv4 or IPv6 address reaches the local-area network, unless it is a
// mobile-broadband one (wwan*, wwp*, rmnet*, ppp* names, a "wwan" device type, or a
// PPP or raw-IP link), which reaches the carrier's data network. Loopback does not count.
class NetworkInterfaces {
public:
    struct Entry {
        std::string name;
        unsigned flags = 0;  // IFF_* flags
        bool hasAddress = false;
        std::string deviceType;  // DEVTYPE of the interface's sysfs uevent, if any
        int hardwareType = 0;    // ARPHRD_* of the interface's sysfs type, 0 if unknown
    };

    // The interfaces that getifaddrs reports, one entry per name, with their sysfs
    // facts read below sysRoot (normally "/sys").
    static std::vector<Entry> Read(const std::filesystem::path& sysRoot);
    static NetworkReachability Classify(const std::vector<Entry>& interfaces);
};

}  // namespace Engine
