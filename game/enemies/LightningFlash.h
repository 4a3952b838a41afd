#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/Random.h"

namespace engine { class Light2D; }

// Lightning on the level light: now and then an eight-step flash, one value
// per physics step. Its own generator starts from the same seed every run, so
// a dark level flashes in the same steps each time. The level controller
// switches it off on lit levels.
class LightningFlash : public engine::Component {
public:
    std::vector<float> lightValues{1.0f, 0.05f, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.05f};
    engine::Ref<engine::Light2D> myLight;
    std::unique_ptr<engine::Random> rnd;
    bool enabled = false;  // a flash is running
    int flashIndex = 0;

    // The value applied at step i of a flash; softened when the player asked
    // for reduced flashing (no dark gap between the strikes, a lower peak).
    float FlashValue(int i, bool reduced) const;

    void Awake() override;
    void FixedUpdate() override;
};
