#pragma once
#include "items/Collectible.h"

// The adrenaline potion: the hero runs faster for a while.
// Taken: counted like any collectible, then its effect starts.
class Adrenaline : public Collectible {
public:
    // Seconds of the effect.
    float adrenalineLength = 2;
    // The factor the message announces; the effect always runs at its own 1.5.
    float speedBoost = 1.5f;
    // Taken while its effect runs: adds the time (true) or is wasted (false).
    bool isStackable = true;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
