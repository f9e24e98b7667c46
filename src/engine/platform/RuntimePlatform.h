#pragma once

namespace Engine {

// The kind of machine the game runs on.
enum class RuntimePlatform {
    LinuxPlayer,
    Android,
    IPhonePlayer,
    WindowsPlayer,
    OSXPlayer,
    LinuxEditor,
    WindowsEditor,
    OSXEditor,
};

}  // namespace Engine
