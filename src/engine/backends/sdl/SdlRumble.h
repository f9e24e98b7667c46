#pragma once

#include <vector>

#include "engine/haptics/Rumble.h"

struct _SDL_GameController;
struct _SDL_Haptic;
struct _SDL_Joystick;

namespace Engine {

// Rumbles every game controller that has motors, through SDL's controller
// rumble, or through SDL's haptic rumble for a device that only has that.
// Controllers plugged in later are found at the next rumble.
class SdlRumble final : public RumbleDevice {
public:
    SdlRumble();
    ~SdlRumble() override;
    SdlRumble(const SdlRumble&) = delete;
    SdlRumble& operator=(const SdlRumble&) = delete;

    void Rumble(float strength, int milliseconds) override;

private:
    void FindDevices();
    void CloseDevices();

    bool _controllerSystem = false;
    bool _hapticSystem = false;
    int _joysticksSeen = -1;
    std::vector<_SDL_GameController*> _controllers;
    std::vector<_SDL_Haptic*> _haptics;
    std::vector<_SDL_Joystick*> _joysticks;
};

}  // namespace Engine
