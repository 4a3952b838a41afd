#pragma once
// What the guards ask of the level when something touches them.
class EffectManager;
namespace engine { class Collider2D; }
class LevelInfo;

namespace enemies {
// The hero's collider (tag "Player").
bool IsHero(const engine::Collider2D& other);
// An invisibility effect is running in the level.
bool HeroInvisible();
// The level's effect queue, or null outside a level.
EffectManager* Effects();
LevelInfo& Level();
}  // namespace enemies
