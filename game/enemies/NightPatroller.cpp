/*
 * Scares the hero on the first contact made while he is visible, by a bus message and a queued
 * effect of equal length.
 */
#include "enemies/NightPatroller.h"

#include <memory>

#include "enemies/EnemyContact.h"
#include "engine/core/Registry.h"
#include "foundation/MessageBus.h"
#include "items/EffectManager.h"
#include "items/Effect_Scared.h"

void NightPatroller::OnTriggerEnter2D(engine::Collider2D& other) {
    // An invisible hero returns before activated is set, so the guard keeps his one scare for a
    // later contact.
    if (!enemies::IsHero(other) || enemies::HeroInvisible() || activated) return;
    MsgBus::MessageBus::Instance().Publish(MSG_Scared(scaredLength));
    activated = true;
    if (EffectManager* effects = enemies::Effects())
        effects->QueueEffect(std::make_unique<Effect_Scared>(scaredLength, isStackable));
}

NABBER_COMPONENT(NightPatroller, "NightPatroller") {
    t.Base("aEnemy").Field("scaredLength", &NightPatroller::scaredLength).Field("isStackable", &NightPatroller::isStackable);
}
