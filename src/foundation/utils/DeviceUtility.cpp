/*
 * Each getter asks the current engine platform anew and caches nothing, so the class holds no
 * state of its own.
 */
#include "foundation/utils/DeviceUtility.h"

#include "engine/platform/Platform.h"

namespace BrixelUtils {

std::string DeviceUtility::GetDeviceOs() {
    return Engine::Platform::Current().OperatingSystem();
}

std::string DeviceUtility::GetDeviceModel() {
    return Engine::Platform::Current().DeviceModel();
}

std::string DeviceUtility::GetDeviceUniqueId() {
    return Engine::Platform::Current().DeviceUniqueId();
}

}  // namespace BrixelUtils
