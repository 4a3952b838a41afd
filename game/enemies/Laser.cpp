/*
 * Turns a beam at a steady rate and, on the hero's first contact, stuns him and removes itself.
 * The hit goes out two ways with the same length: as a message on the bus and as an effect queued
 * with the effect manager. Between Start and OnDestroy the beam also listens for EMP messages,
 * which it hands to its switch helper together with its own object.
 */
#include "enemies/Laser.h"

#include <memory>

#include "enemies/EnemyContact.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "items/EffectManager.h"
#include "items/Effect_Stunned.h"
#include "level/LevelInfo.h"
#include "player/AnimationManager.h"
#include "player/PlayerController.h"

void Laser::Start() {
    MsgBus::MessageBus::Instance().Subscribe<MSG_Emp>(this, &Laser::HandleEmp);
    subscribed_ = true;
}

void Laser::OnDestroy() {
    // Only Start sets the flag, so a beam destroyed before it started does not try to remove a
    // handler it never added.
    if (subscribed_) MsgBus::MessageBus::Instance().Unsubscribe<MSG_Emp>(this, &Laser::HandleEmp);
    subscribed_ = false;
}

void Laser::HandleEmp(const MSG_Emp& emp) { emp_.Apply(gameObject(), emp.empActive); }

// Per physics step, so the time machine's rarer steps turn it slower.
void Laser::FixedUpdate() {
    engine::Transform* t = transform();
    // At 90 degrees per second and a step of 0.02 seconds the beam turns 1.8 degrees.
    t->SetLocalRotation(t->localRotation() + rotationSpeed * engine::Time::fixedDeltaTime);
}

void Laser::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!active || !enemies::IsHero(other)) return;
    MsgBus::MessageBus::Instance().Publish(MSG_Stunned(stunLength));
    if (auto* sound = GameManager::soundManager.get()) sound->PlayAudioClip(AudioType::LaserHit);
    if (EffectManager* effects = enemies::Effects())
        effects->QueueEffect(std::make_unique<Effect_Stunned>(stunLength, isStackable));
    // The dizzy animation is optional: without a controller or animation manager the stun above
    // has still been sent.
    if (PlayerController* pc = enemies::Level().playerController.get())
        if (pc->animationManager) pc->animationManager->PlayAnimation(MovementState::DIZZY);
    // A laser strikes once.
    active = false;
    engine::Runtime::Get().Destroy(gameObject());
}

NABBER_COMPONENT(Laser, "Laser") {
    t.Base("aItem")
        .Field("rotationSpeed", &Laser::rotationSpeed)
        .Field("stunLength", &Laser::stunLength)
        .Field("isStackable", &Laser::isStackable);
}
