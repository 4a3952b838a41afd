#include "enemies/LightningFlash.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Light2D.h"
#include "progress/GamePreferences.h"

namespace {
// Single-precision 0.005, as the chance of a flash per step.
const double kFlashChance = static_cast<double>(0.005f);
// Reduced flashing keeps this share of each value's rise over the rest level.
constexpr float kReducedShare = 0.3f;
}  // namespace

void LightningFlash::Awake() {
    if (!myLight) myLight = gameObject()->GetComponent<engine::Light2D>();
    rnd = std::make_unique<engine::Random>(50);
}

float LightningFlash::FlashValue(int i, bool reduced) const {
    const float v = lightValues[static_cast<size_t>(i)];
    if (!reduced) return v;
    // The rest level is the flash's last value; a dip between two strikes
    // keeps the earlier value, so the light only rises once and fades.
    const float rest = lightValues.back();
    float peak = v;
    for (int k = 0; k < i; ++k) peak = std::max(peak, lightValues[static_cast<size_t>(k)]);
    const float held = (i > 0 && i + 1 < static_cast<int>(lightValues.size()) &&
                        lightValues[static_cast<size_t>(i + 1)] > v)
                           ? peak
                           : v;
    return rest + (held - rest) * kReducedShare;
}

void LightningFlash::FixedUpdate() {
    if (lightValues.size() < 8) return;
    if (enabled) {
        if (auto* light = myLight.get()) light->SetIntensity(FlashValue(flashIndex, GamePreferences::reducedFlashing()));
        ++flashIndex;
        if (flashIndex > 7) enabled = false;
        return;
    }
    if (rnd && rnd->NextDouble() < kFlashChance) {
        enabled = true;
        flashIndex = 0;
    }
}

NABBER_COMPONENT(LightningFlash, "LightningFlash") {
    t.Field("lightValues", &LightningFlash::lightValues).Field("myLight", &LightningFlash::myLight);
}
