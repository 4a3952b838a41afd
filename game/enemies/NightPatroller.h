#pragma once
#include "enemies/aEnemy.h"

// A guard of the dark levels who frightens the hero once: for a while his
// input is scrambled.
class NightPatroller : public aEnemy {
public:
    float scaredLength = 1;  // seconds
    bool isStackable = true;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
