#pragma once
#include <memory>

#include "player/AnimationManager.h"
#include "player/HeroMotor.h"

namespace engine { class GameObject; class SpriteRenderer; }

// The hero's engine parts behind the controller's small interfaces: the
// character motor with the ladder query, the animation player, the sprite.
// Each yields null when the object lacks the part.
std::unique_ptr<HeroMotor> MakeHeroMotor(engine::GameObject& hero);
std::unique_ptr<HeroAnimator> MakeHeroAnimator(engine::GameObject& hero);
engine::SpriteRenderer* FindHeroSpriteRenderer(engine::GameObject& hero);
// The orthographic size and screen aspect of the camera on this object; false
// (values untouched) when there is none.
bool ReadCameraView(engine::GameObject& cameraObject, float& orthographicSize, float& aspect);
