#pragma once
#include <memory>

#include "enemies/aEnemy.h"

namespace engine { class Random; }

// A nozzle that puffs steam at random; standing in the steam slows the hero.
// Its visibility is its puffing state (the steam's sprite and animation);
// the collider stays on both ways.
class SteamSpout : public aEnemy {
public:
    float randomChance = 0.01f;  // per idle frame
    float spoutLength = 2;       // seconds of real time
    float durationTime = 0;      // left of the current puff; 0 when idle

    void Start() override;
    void Update() override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

private:
    // The generator of the level this spout was built in: once a restart has
    // prepared the next one, an old spout must not take its draws.
    std::weak_ptr<engine::Random> levelRnd_;
};
