#pragma once
#include "enemies/aEnemy.h"

// A guard who poisons the hero once: half speed and green for a while.
class PoisonPatroller : public aEnemy {
public:
    float poisonLength = 2;  // seconds
    bool isStackable = true;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
