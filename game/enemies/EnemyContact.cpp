/*
 * Answers the guards' contact questions from the colliding object's tag and the level's running
 * effects.
 */
#include "enemies/EnemyContact.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "items/EffectManager.h"
#include "level/LevelInfo.h"

namespace enemies {

bool IsHero(const engine::Collider2D& other) {
    const engine::GameObject* go = other.gameObject();
    return go && go->tag() == "Player";
}

// levelInfo must be set before this is called, and so before Effects and HeroInvisible, which go
// through here.
LevelInfo& Level() { return *GameManager::EnsureGameData().levelInfo; }

EffectManager* Effects() { return Level().effectManager.get(); }

bool HeroInvisible() {
    EffectManager* effects = Effects();
    return effects && effects->FindEffect(EffectType::Invisibility) != nullptr;
}

}  // namespace enemies
