/*
 * Poisons the hero on the first contact made while he is visible, sending the same length as a
 * message and as a queued effect.
 */
#include "enemies/PoisonPatroller.h"

#include <memory>

#include "enemies/EnemyContact.h"
#include "engine/core/Registry.h"
#include "foundation/MessageBus.h"
#include "items/EffectManager.h"
#include "items/Effect_Poison.h"

void PoisonPatroller::OnTriggerEnter2D(engine::Collider2D& other) {
    // The guard is used up only by a contact that passes all three tests; a different collider
    // leaves activated false.
    if (!enemies::IsHero(other) || enemies::HeroInvisible() || activated) return;
    MsgBus::MessageBus::Instance().Publish(MSG_Poisoned(poisonLength));
    activated = true;
    if (EffectManager* effects = enemies::Effects())
        effects->QueueEffect(std::make_unique<Effect_Poison>(poisonLength, isStackable));
}

NABBER_COMPONENT(PoisonPatroller, "PoisonPatroller") {
    t.Base("aEnemy").Field("poisonLength", &PoisonPatroller::poisonLength).Field("isStackable", &PoisonPatroller::isStackable);
}
