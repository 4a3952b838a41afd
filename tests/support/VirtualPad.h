#pragma once
// A virtual game controller SDL treats like a real one: plugged in when made,
// unplugged when destroyed. Needs SDL_INIT_GAMECONTROLLER.
#include <gtest/gtest.h>

#include <SDL.h>

namespace testsupport {

class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    }
    ~VirtualPad() {
        if (deviceIndex >= 0) SDL_JoystickDetachVirtual(deviceIndex);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    void Set(SDL_GameControllerButton b, bool down) {
        SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex));
        ASSERT_NE(j, nullptr);
        SDL_JoystickSetVirtualButton(j, b, down ? 1 : 0);
    }
    int deviceIndex = -1;
};

}  // namespace testsupport
