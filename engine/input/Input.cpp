#include "engine/input/Input.h"

namespace engine {
void Input::NewFrame() {}
void Input::HandleEvent(const SDL_Event&) {}
}  // namespace engine
