#pragma once
#include "items/Collectible.h"

// The invisibility potion: guards and static enemies ignore the hero for a while.
// Taken: counted like any collectible, then its effect starts.
class Invisibility : public Collectible {
public:
    // Seconds of the effect.
    float invisLength = 5;
    // Taken while its effect runs: adds the time (true) or is wasted (false).
    bool isStackable = true;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
