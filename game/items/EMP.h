#pragma once
#include "items/Collectible.h"

// The EMP device: lasers, tesla coils and flying platforms stop for a while.
// Taken: counted like any collectible, then its effect starts.
class EMP : public Collectible {
public:
    // Seconds of the effect.
    float empLength = 2;
    // Taken while its effect runs: adds the time (true) or is wasted (false).
    bool isStackable = true;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
