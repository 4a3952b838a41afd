/*
 * Redraws the effect row from the level's effect list on each LateUpdate and keeps no lasting link
 * between a slot and an effect. Running effects take the slots in list order, so when one ends the
 * later ones move up. The texts are also gathered in shown_, and the slow-motion wash follows the
 * presence of a Clock effect.
 */
#include "items/EffectDisplay.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "items/EffectManager.h"
#include "level/LevelInfo.h"

namespace {
const char* IconOf(EffectType type) {
    switch (type) {
        case EffectType::Invisibility: return "icons/invis_potion";
        case EffectType::Adrenaline: return "icons/adrenaline_potion";
        case EffectType::Clock: return "icons/clock";
        case EffectType::EMP: return "icons/emp";
        case EffectType::Poison: return "effects/poison";
        case EffectType::Afraid: return "effects/afraid";
        case EffectType::Stunned: return "effects/stunned";
        // A null icon tells the caller to leave the slot's current sprite in place.
        default: return nullptr;
    }
}
}  // namespace

void EffectDisplay::LateUpdate() {
    shown_.clear();
    const auto& info = GameManager::EnsureGameData().levelInfo;
    // With no level or no manager the row is emptied and the wash hidden, rather than left showing
    // an old state.
    const EffectManager* manager = info ? info->effectManager.get() : nullptr;
    size_t used = 0;
    if (manager) {
        for (const auto& effect : manager->activeEffects) {
            if (used >= slots.size()) break;
            engine::GameObject* slot = slots[used].get();
            if (!slot) continue;
            ++used;
            slot->SetActive(true);
            if (auto* image = slot->GetComponent<engine::Image>())
                if (const char* icon = IconOf(effect->effectType)) image->SetSprite(engine::SpriteLibrary::Get(icon));
            // Tenths under ten seconds, whole seconds above: rounded up, so
            // "0.0" never shows while the effect still runs.
            const float left = std::max(0.0f, effect->effectTimer);
            // For example, 1.32 seconds left reads 1.4 and 12.1 reads 13, while 9.95 still takes
            // the first branch and reads 10.0.
            char text[32];
            if (left < 10)
                std::snprintf(text, sizeof text, "%.1f", std::ceil(left * 10) / 10);
            else
                std::snprintf(text, sizeof text, "%d", static_cast<int>(std::ceil(left)));
            if (auto* label = slot->GetComponentInChildren<engine::Text>()) label->SetText(text);
            shown_.push_back(engine::EnumName(effect->effectType) + " " + text);
        }
    }
    if (auto* overlay = slowMotionOverlay.get())
        overlay->SetActive(manager && manager->FindEffect(EffectType::Clock) != nullptr);
    // Hiding the slots past the last one used also clears those of effects that have just ended.
    for (size_t i = used; i < slots.size(); ++i)
        if (auto* slot = slots[i].get()) slot->SetActive(false);
}

NABBER_COMPONENT(EffectDisplay, "EffectDisplay") {
    t.Field("slots", &EffectDisplay::slots).Field("slowMotionOverlay", &EffectDisplay::slowMotionOverlay);
}
