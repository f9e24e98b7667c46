#pragma once

namespace Engine {

// The kind of machine the game runs on.
enum class RuntimePlatform {
    Linux,
    Android,
    IPhone,
    WindowsPlayer,
    OSXPlayer,
    LinuxEditor,
    WindowsEditor,
    OSXEditor,
    WebGLPlayer,  // a page in a browser
};

}  // namespace Engine
