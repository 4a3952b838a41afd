#pragma once
#include "engine/core/Component.h"

// The ground floor's exit: whatever enters its area ends the level in success.
class LevelFinish : public engine::Component {
public:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
