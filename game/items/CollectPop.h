#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

// The value of a taken coin or gem, rising from where it lay and fading: the
// player sees at once what it was worth. Set on the collectible's template.
class CollectPop : public engine::Component {
public:
    engine::Color color = engine::Color::White();
    float fontSize = 0.45f;  // world units
    float rise = 1.2f;       // units risen over its life
    float seconds = 0.7f;

    // Starts a pop of "+value" at this object's place, beside it in the
    // hierarchy so it outlives the collectible. Returns the pop's object.
    engine::GameObject* Pop(int32_t value);
};

// A pop's own motion: rises, fades, and removes its object at the end.
class RisingText : public engine::Component {
public:
    float rise = 1.2f;
    float seconds = 0.7f;

    void Start() override;
    void Update() override;

private:
    engine::Vec2 from_;
    float age_ = 0;
    engine::Color color_;
};
