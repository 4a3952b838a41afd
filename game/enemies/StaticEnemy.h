#pragma once
#include "enemies/aEnemy.h"
#include "engine/core/Math.h"

// A guard that stays put (the guard dog, a tesla coil's arc): the hero is at
// half speed and tinted while he touches it, unless he is invisible.
class StaticEnemy : public aEnemy {
public:
    engine::Color collideColor{0.8f, 0.4f, 0.4f, 1};

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
};
