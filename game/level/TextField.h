#pragma once
#include <string>

namespace engine {
class Component;
class GameObject;
}

namespace level {

// Sets the "text" field of a text component (WorldText, UI Text) through the
// component registry, so floor code needs no renderer or UI headers.
void SetComponentText(engine::Component* text, const std::string& value);
// The first component on the object whose registered type has a "text" field.
engine::Component* FindTextComponent(engine::GameObject* go);

}  // namespace level
