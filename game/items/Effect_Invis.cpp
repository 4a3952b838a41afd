/*
 * Works solely through the level's playerColor: alpha drops to a quarter at the start, and the end
 * writes opaque white, whatever colour stood there before.
 */
#include "items/Effect_Invis.h"

#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/LevelInfo.h"

Effect_Invis::Effect_Invis(float effectTimer, bool isStackable) : aEffect(EffectType::Invisibility, effectTimer, isStackable) {}

void Effect_Invis::StartEffect() {
    // Translucent: the guards cannot see him.
    GameManager::EnsureGameData().levelInfo->playerColor = engine::Color(1, 1, 1, 0.25f);
}

void Effect_Invis::EndEffect() {
    GameManager::EnsureGameData().levelInfo->playerColor = engine::Color(1, 1, 1, 1);
}
