#pragma once
#include "items/aItem.h"

// The piece the hero came to steal, on its holder on the top floor (the
// holder is the loot's parent's parent). Taking it sounds the alarm and sends
// the flying platforms after him; the holder goes when the alarm has rung.
class Loot : public aItem {
public:
    // No tag test: the loot stands where only the hero reaches it.
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    bool taken() const { return taken_; }

private:
    bool taken_ = false;
};
