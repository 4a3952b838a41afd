#pragma once
#include "items/Collectible.h"

// The time machine: the world slows to a quarter for a while.
// Taken: counted like any collectible, then its effect starts.
class Clock : public Collectible {
public:
    // Seconds of the effect.
    float clockLength = 2;
    // Taken while its effect runs: adds the time (true) or is wasted (false).
    bool isStackable = true;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
