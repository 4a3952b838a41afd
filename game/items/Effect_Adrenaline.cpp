/*
 * Sets the level's movement multiplier to the boost at the start and writes a plain 1 at the end,
 * not the value found before.
 */
#include "items/Effect_Adrenaline.h"

#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/LevelInfo.h"

Effect_Adrenaline::Effect_Adrenaline(float effectTimer, bool isStackable) : aEffect(EffectType::Adrenaline, effectTimer, isStackable) {}

void Effect_Adrenaline::StartEffect() {
    GameManager::EnsureGameData().levelInfo->movementSpeedMultiplier = speedBoost;
}

void Effect_Adrenaline::EndEffect() {
    GameManager::EnsureGameData().levelInfo->movementSpeedMultiplier = 1;
}
