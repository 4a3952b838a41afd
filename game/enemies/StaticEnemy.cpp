/*
 * Slows and tints the hero on entry and undoes both on exit, writing to the level state shared
 * with the other enemies.
 */
#include "enemies/StaticEnemy.h"

#include "enemies/EnemyContact.h"
#include "engine/core/Registry.h"
#include "foundation/MessageBus.h"
#include "level/LevelInfo.h"

void StaticEnemy::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!enemies::IsHero(other) || enemies::HeroInvisible()) return;
    MsgBus::MessageBus::Instance().Publish(MSG_Slowed(true));
    PlayAllSoundEffects();
    LevelInfo& level = enemies::Level();
    // The multiplier is assigned, not multiplied, so touching a second such enemy still leaves it
    // at 0.5 and not 0.25.
    level.movementSpeedMultiplier = 0.5f;
    level.playerColor = collideColor;
}

void StaticEnemy::OnTriggerExit2D(engine::Collider2D& other) {
    if (!enemies::IsHero(other)) return;
    // Whether or not the entry slowed him: leaving always frees him.
    LevelInfo& level = enemies::Level();
    level.movementSpeedMultiplier = 1;
    level.playerColor = engine::Color{1, 1, 1, 1};
}

NABBER_COMPONENT(StaticEnemy, "StaticEnemy") { t.Base("aEnemy").Field("collideColor", &StaticEnemy::collideColor); }
