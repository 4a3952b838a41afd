/*
 * Turns a beam step by step, cuts it at the first solid thing in its way and stuns the hero on
 * touch. Start keeps the lit pictures and fits the beam once; after that each physics step turns
 * it and fits it again, so trigger and picture keep the same length. EMP messages pause all this
 * through one off flag. A hit queues the stun, marks the emitter spent and destroys the beam,
 * while the emitter, being the parent, remains.
 */
#include "enemies/Laser.h"

#include <algorithm>
#include <memory>

#include "enemies/EnemyContact.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "items/EffectManager.h"
#include "items/Effect_Stunned.h"
#include "level/LevelInfo.h"
#include "player/AnimationManager.h"
#include "player/PlayerController.h"

namespace {
// A beam is never shorter than this: a zero size would draw the sprite at its own.
constexpr float kShortestBeam = 0.01f;
}  // namespace

unsigned Laser::SolidLayers() {
    // The layer names are looked up on the first call and the mask is kept for later ones.
    static const unsigned mask = engine::Layers::GetMask({"Ground", "OneWayPlatform"});
    return mask;
}

void Laser::Start() {
    MsgBus::MessageBus::Instance().Subscribe<MSG_Emp>(this, &Laser::HandleEmp);
    subscribed_ = true;
    box_ = gameObject()->GetComponent<engine::BoxCollider2D>();
    beam_ = gameObject()->GetComponent<engine::SpriteRenderer>();
    // The lit pictures must be remembered before an EMP swaps them, as ShowOff has no other source
    // to restore them from.
    if (beam_) beamOn_ = beam_->sprite();
    if (auto* emitter = EmitterRenderer()) emitterOn_ = emitter->sprite();
    FitBeam();
}

void Laser::OnDestroy() {
    if (subscribed_) MsgBus::MessageBus::Instance().Unsubscribe<MSG_Emp>(this, &Laser::HandleEmp);
    subscribed_ = false;
}

engine::SpriteRenderer* Laser::EmitterRenderer() const {
    engine::Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void Laser::HandleEmp(const MSG_Emp& emp) { ShowOff(emp.empActive); }

// Off, the trigger leaves the collision world (nothing can be hit) and the
// beam stands still, drawn in its off picture.
void Laser::ShowOff(bool off) {
    // A repeated message with the same state changes nothing.
    if (off == off_) return;
    off_ = off;
    if (box_) box_->SetEnabled(!off);
    if (beam_ && offSprite) beam_->SetSprite(off ? offSprite : beamOn_);
    if (auto* emitter = EmitterRenderer(); emitter && emitterOffSprite) emitter->SetSprite(off ? emitterOffSprite : emitterOn_);
}

// The beam's trigger and picture end where the ray from the lens first meets
// something solid.
void Laser::FitBeam() {
    engine::Transform* t = transform();
    const engine::Vec2 origin = t->position();
    // Transforming the beam's far end brings in the object's rotation and scale, so the ray is
    // cast in world units along the beam as drawn.
    const engine::Vec2 along = t->TransformPoint({beamLength, 0}) - origin;
    const float worldLength = along.Length();
    float reach = beamLength;
    // A beam scaled to nothing has no direction, and dividing by its length would fail; it keeps
    // its full local reach instead.
    if (worldLength > 0) {
        const engine::RaycastHit2D hit =
            engine::Physics2D::Raycast(origin, along / worldLength, worldLength, SolidLayers());
        // Back from world to local units: a beamLength of 2.5 at scale 2 is 5 long in the world,
        // so a hit at distance 3 gives a reach of 1.5.
        if (hit) reach = beamLength * hit.distance / worldLength;
    }
    reach = std::max(reach, kShortestBeam);
    // Skips the resizing while the length stays the same. reach_ starts at -1, below the shortest
    // beam, so the first call gets through.
    if (reach == reach_) return;
    reach_ = reach;
    if (box_) {
        box_->SetSize({reach, box_->size().y});
        // A box is centred on its offset, so half the reach keeps its near end at the lens: reach
        // 1.5 puts the centre at 0.75 and covers 0 to 1.5.
        box_->SetOffset({reach / 2, box_->offset().y});
    }
    if (beam_) beam_->SetSize({reach, beam_->size().y});
}

// Per physics step, so the time machine's rarer steps turn it slower.
void Laser::FixedUpdate() {
    if (off_) return;
    engine::Transform* t = transform();
    // Turned first, fitted after: the ray has to follow the new angle, or the beam could poke
    // through a wall for a step. At 90 degrees per second and a step of 0.02 s this adds 1.8
    // degrees.
    t->SetLocalRotation(t->localRotation() + rotationSpeed * engine::Time::fixedDeltaTime);
    FitBeam();
}

void Laser::OnTriggerEnter2D(engine::Collider2D& other) {
    // Invisibility is not asked about here, so it gives no protection from the beam.
    if (!active || off_ || !enemies::IsHero(other)) return;
    MsgBus::MessageBus::Instance().Publish(MSG_Stunned(stunLength));
    if (auto* sound = GameManager::soundManager.get()) sound->PlayAudioClip(AudioType::LaserHit);
    if (EffectManager* effects = enemies::Effects())
        effects->QueueEffect(std::make_unique<Effect_Stunned>(stunLength, isStackable));
    if (PlayerController* pc = enemies::Level().playerController.get())
        if (pc->animationManager) pc->animationManager->PlayAnimation(MovementState::DIZZY);
    // A laser strikes once; its emitter stays, spent.
    active = false;
    // Set directly, not through ShowOff, which would also remember an off state. Once OnDestroy
    // has unsubscribed the beam, the end of an EMP no longer lights the emitter again.
    if (auto* emitter = EmitterRenderer(); emitter && emitterOffSprite) emitter->SetSprite(emitterOffSprite);
    engine::Runtime::Get().Destroy(gameObject());
}

NABBER_COMPONENT(Laser, "Laser") {
    t.Base("aItem")
        .Field("rotationSpeed", &Laser::rotationSpeed)
        .Field("stunLength", &Laser::stunLength)
        .Field("isStackable", &Laser::isStackable)
        .Field("beamLength", &Laser::beamLength)
        .Field("offSprite", &Laser::offSprite)
        .Field("emitterOffSprite", &Laser::emitterOffSprite);
}
