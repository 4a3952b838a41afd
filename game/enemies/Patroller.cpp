/*
 * Slows the hero through the shared level multiplier and stops the guard's own walk on a
 * collision. The route manager times the stop: Pause holds the guard still, and its UNPAUSED
 * report comes back to the handler, which starts the walk animation again.
 */
#include "enemies/Patroller.h"

#include "enemies/EnemyContact.h"
#include "enemies/WaypointManager.h"
#include "engine/core/Registry.h"
#include "engine/render/AnimationPlayer.h"
#include "foundation/MessageBus.h"
#include "level/LevelInfo.h"

namespace {
WaypointManager* Route(engine::Component* c) { return dynamic_cast<WaypointManager*>(c); }
engine::AnimationPlayer* Animation(engine::Component* c) { return dynamic_cast<engine::AnimationPlayer*>(c); }
}  // namespace

void Patroller::Start() {
    // WaypointManager clears its listener in Awake, so the registration has to come after that.
    if (WaypointManager* route = Route(wayPointManager.get()))
        route->RegisterStateDelegate(WaypointState::UNPAUSED,
                                     [this](WaypointState s, Waypoint* w) { WaypointStateHandler(s, w); });
}

void Patroller::WaypointStateHandler(WaypointState state, Waypoint*) {
    if (state != WaypointState::UNPAUSED) return;
    if (auto* anim = Animation(animator.get())) anim->Play("Walk");
}

void Patroller::OnTriggerEnter2D(engine::Collider2D& other) {
    // This test comes before the hero test, so while the hero is invisible no other collider
    // knocks the guard over either.
    if (enemies::HeroInvisible()) return;
    if (enemies::IsHero(other)) {
        MsgBus::MessageBus::Instance().Publish(MSG_Slowed(true));
        PlayAllSoundEffects();
        enemies::Level().movementSpeedMultiplier = 0.5f;
    }
    // Whoever ran into him, he goes down for a while.
    if (auto* anim = Animation(animator.get())) anim->Play(collideAnimation);
    if (WaypointManager* route = Route(wayPointManager.get())) route->Pause(stunLength);
}

void Patroller::OnTriggerExit2D(engine::Collider2D& other) {
    // Invisibility is not checked here, so a hero who turns invisible during the contact still
    // gets his full speed back.
    if (enemies::IsHero(other)) enemies::Level().movementSpeedMultiplier = 1;
}

NABBER_COMPONENT(Patroller, "Patroller") {
    t.Base("aEnemy").Field("stunLength", &Patroller::stunLength).Field("collideAnimation", &Patroller::collideAnimation);
}
