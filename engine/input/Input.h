#pragma once
union SDL_Event;

namespace engine {

// Keyboard, pointer and gamepad state. The platform backend calls NewFrame()
// once per frame before it feeds the frame's events through HandleEvent().
class Input {
public:
    static void NewFrame();
    static void HandleEvent(const SDL_Event& e);
};

}  // namespace engine
