/*
 * Plays the stun sound if there is a sound manager, then writes the slowdown and the tint into the
 * level's LevelInfo. The end sets both to fixed neutral values, a factor of 1 and opaque white,
 * rather than to what the start found.
 */
#include "items/Effect_Poison.h"

#include "audio/SoundManager.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/LevelInfo.h"

Effect_Poison::Effect_Poison(float effectTimer, bool isStackable) : aEffect(EffectType::Poison, effectTimer, isStackable) {}

void Effect_Poison::StartEffect() {
    if (auto* sound = GameManager::soundManager.get()) sound->PlayAudioClip(AudioType::Stun);
    LevelInfo& level = *GameManager::EnsureGameData().levelInfo;
    level.movementSpeedMultiplier = 0.5f;
    level.playerColor = engine::Color(0.5f, 1, 0.5f, 1);
}

void Effect_Poison::EndEffect() {
    LevelInfo& level = *GameManager::EnsureGameData().levelInfo;
    level.movementSpeedMultiplier = 1;
    level.playerColor = engine::Color(1, 1, 1, 1);
}
