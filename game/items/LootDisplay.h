#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SpriteRenderer;
}

// Shows the level's loot picture on the loot (the tutorial shows the first).
class LootDisplay : public engine::Component {
public:
    // From the template; without one, the renderer on this object.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    void Start() override;
};
