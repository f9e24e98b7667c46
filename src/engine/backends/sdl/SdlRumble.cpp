/*
 * Plays one rumble on every attached device that can do it, through the game controller interface
 * where that works and through SDL's haptic interface otherwise. FindDevices fills the lists of
 * open handles, Rumble plays on them and rescans when the joystick count has changed, and
 * CloseDevices releases them. The class owns these handles, and they are closed before the SDL
 * subsystems quit.
 */
#include "engine/backends/sdl/SdlRumble.h"

#include <SDL.h>

#include <cmath>

namespace Engine {

SdlRumble::SdlRumble()
    : _controllerSystem(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0),
      _hapticSystem(SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) {
    FindDevices();
}

SdlRumble::~SdlRumble() {
    CloseDevices();
    // SDL counts subsystem starts, so only those that succeeded here are given back.
    if (_hapticSystem) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    if (_controllerSystem) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void SdlRumble::Rumble(float strength, int milliseconds) {
    if (_controllerSystem && SDL_NumJoysticks() != _joysticksSeen) {
        FindDevices();
    }
    // The low-frequency motor carries the weight of a blow, the high one its snap.
    const auto low = static_cast<Uint16>(std::lround(strength * 0xFFFF));
    // strength is expected between 0 and 1. At 1 the low motor gets 65535, the most a Uint16
    // holds, and the high one 39321.
    const auto high = static_cast<Uint16>(std::lround(strength * 0.6f * 0xFFFF));
    for (SDL_GameController* controller : _controllers) {
        SDL_GameControllerRumble(controller, low, high, static_cast<Uint32>(milliseconds));
    }
    for (SDL_Haptic* haptic : _haptics) {
        SDL_HapticRumblePlay(haptic, strength, static_cast<Uint32>(milliseconds));
    }
}

void SdlRumble::FindDevices() {
    CloseDevices();
    if (!_controllerSystem) {
        return;
    }
    // The count is stored even if some devices fail to open, so they do not cause a rescan at
    // every rumble.
    _joysticksSeen = SDL_NumJoysticks();
    for (int i = 0; i < _joysticksSeen; ++i) {
        if (SDL_IsGameController(i)) {
            if (SDL_GameController* controller = SDL_GameControllerOpen(i)) {
                if (SDL_GameControllerHasRumble(controller)) {
                    _controllers.push_back(controller);
                    // A device goes into one list only, so it is not driven twice. A controller
                    // without rumble is closed and tried as a haptic device instead.
                    continue;
                }
                SDL_GameControllerClose(controller);
            }
        }
        if (!_hapticSystem) {
            continue;
        }
        SDL_Joystick* joystick = SDL_JoystickOpen(i);
        if (joystick == nullptr) {
            continue;
        }
        SDL_Haptic* haptic = SDL_HapticOpenFromJoystick(joystick);
        if (haptic != nullptr && SDL_HapticRumbleInit(haptic) == 0) {
            // The joystick stays open as long as its haptic.
            _haptics.push_back(haptic);
            _joysticks.push_back(joystick);
            continue;
        }
        if (haptic != nullptr) {
            // The haptic was opened from the joystick, so it is closed first.
            SDL_HapticClose(haptic);
        }
        SDL_JoystickClose(joystick);
    }
}

void SdlRumble::CloseDevices() {
    for (SDL_GameController* controller : _controllers) {
        SDL_GameControllerClose(controller);
    }
    for (SDL_Haptic* haptic : _haptics) {
        SDL_HapticClose(haptic);
    }
    for (SDL_Joystick* joystick : _joysticks) {
        SDL_JoystickClose(joystick);
    }
    // Clearing the lists lets a rescan start afresh and makes a second call harmless.
    _controllers.clear();
    _haptics.clear();
    _joysticks.clear();
}

}  // namespace Engine
