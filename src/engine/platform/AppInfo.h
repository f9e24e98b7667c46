#pragma once

#include <string>

namespace Engine {

// Build facts of the application that the platform reports.
struct AppInfo {
    std::string version = "1.0";
    std::string packageId = "com.brixel.fight";
};

}  // namespace Engine
