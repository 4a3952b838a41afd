#include "items/EffectManager.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace {
void LogEffect(const char* what, EffectType type) {
    engine::Log::Info(std::string("OXLUMEN-LOG - ") + what + " Effect Type: " + engine::EnumName(type) +
                      " - Time: " + engine::Format::Float(engine::Time::fixedTime));
}
}  // namespace

void EffectManager::QueueEffect(std::unique_ptr<aEffect> effect) {
    if (!effect) return;
    aEffect* running = FindEffect(effect->effectType);
    if (!running) {
        LogEffect("Starting", effect->effectType);
        // Not in the list yet while it starts.
        effect->StartEffect();
        activeEffects.push_back(std::move(effect));
    } else if (effect->isStackable) {
        LogEffect("Stacking", effect->effectType);
        running->effectTimer += effect->effectTimer;
    }
}

aEffect* EffectManager::FindEffect(EffectType effectType) const {
    for (auto& e : activeEffects)
        if (e->effectType == effectType) return e.get();
    return nullptr;
}

void EffectManager::Update() {
    const float scale = engine::Time::timeScale != 0 ? engine::Time::timeScale : 1;
    // deltaTime is already scaled (0 while paused); dividing gives real time.
    const float step = engine::Time::deltaTime / scale;
    // Effects queued meanwhile (by an end) start counting in the next frame.
    const size_t counted = activeEffects.size();
    for (size_t i = 0; i < counted; ++i) {
        aEffect* e = activeEffects[i].get();
        e->effectTimer -= step;
        if (e->effectTimer <= 0) {
            LogEffect("Ending", e->effectType);
            // Still in the list while it ends.
            e->EndEffect();
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < activeEffects.size(); ++i) {
        if (i < counted && activeEffects[i]->effectTimer <= 0) continue;
        activeEffects[kept++] = std::move(activeEffects[i]);
    }
    activeEffects.resize(kept);
}

NABBER_COMPONENT(EffectManager, "EffectManager") {}
