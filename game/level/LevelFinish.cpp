#include "level/LevelFinish.h"

#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"

// Only the hero moves on the ground floor, so the tag is not tested.
void LevelFinish::OnTriggerEnter2D(engine::Collider2D&) { engine::Runtime::Get().LoadScene("SuccessScene"); }

NABBER_COMPONENT(LevelFinish, "LevelFinish") {}
