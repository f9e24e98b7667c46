#pragma once

#include <string>

namespace BrixelUtils {

// Facts about the device, from the engine's platform.
class DeviceUtility {
public:
    static std::string GetDeviceOs();
    static std::string GetDeviceModel();
    // A stable id of this device. The phones' secure-settings id does not exist
    // on this platform; the platform derives one from the machine id instead,
    // salted for this application, never the raw id.
    static std::string GetDeviceUniqueId();
};

}  // namespace BrixelUtils
