#include "player/HeroBody.h"

#include "engine/core/GameObject.h"

std::unique_ptr<HeroMotor> MakeHeroMotor(engine::GameObject&) { return nullptr; }
std::unique_ptr<HeroAnimator> MakeHeroAnimator(engine::GameObject&) { return nullptr; }
engine::Component* FindHeroSpriteRenderer(engine::GameObject&) { return nullptr; }
bool ReadCameraView(engine::GameObject&, float&, float&) { return false; }
