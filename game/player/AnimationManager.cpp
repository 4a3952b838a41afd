/*
 * Turns the hero's movement state into an animation through a table filled by the register
 * methods. The overload taking MovementData may first mirror the character; the one taking a bare
 * state never turns him. Both end in Show, and a state without an entry leaves the current
 * animation running.
 */
#include "player/AnimationManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/AnimationPlayer.h"

AnimationManager::AnimationManager(engine::GameObject* character, engine::AnimationPlayer* animator)
    : character(character), animator(animator) {}

void AnimationManager::RegisterAnimation(MovementState movementState, AnimationState animationState) {
    // emplace keeps an existing entry, so the first registration wins and the map is left as it
    // was.
    if (!animationStates.emplace(movementState, std::move(animationState)).second)
        engine::Log::Warning("AnimationManager: movement state " + std::to_string(int(movementState)) +
                             " is already registered; the second entry is ignored");
}

void AnimationManager::Show(const AnimationState& state) {
    engine::AnimationPlayer* p = animator.get();
    if (!p) return;
    // The speed is set before the state is started.
    p->SetSpeed(state.animationSpeed);
    p->Play(state.animationName);
}

void AnimationManager::PlayAnimation(MovementState movementState) {
    auto it = animationStates.find(movementState);
    if (it != animationStates.end()) Show(it->second);
}

void AnimationManager::PlayAnimation(const MovementData& movementData) {
    auto it = animationStates.find(movementData.movementState);
    if (it == animationStates.end()) return;
    if (it->second.flipCharacter) FlipCharacter(movementData);
    Show(it->second);
}

void AnimationManager::FlipCharacter(const MovementData& movementData) {
    engine::GameObject* c = character.get();
    if (!c) return;
    engine::Transform* t = c->transform();
    engine::Vec2 s = t->localScale();
    // The sign of the x scale is the facing. A speed of -0.5 with scale 2 gives -2, while a speed
    // of 0 matches neither case and keeps the last facing.
    if ((movementData.normalizedHorizontalSpeed > 0 && s.x < 0) || (movementData.normalizedHorizontalSpeed < 0 && s.x > 0))
        t->SetLocalScale({-s.x, s.y});
}

void AnimationManager::RegisterHeroAnimations() {
    // Entries with false leave the facing alone even when movement data is passed.
    RegisterAnimation(MovementState::IDLE, {"Idle", 0.5f, false});
    RegisterAnimation(MovementState::WALKING, {"Run", 1, true});
    RegisterAnimation(MovementState::RUNNING, {"Run", 1, true});
    RegisterAnimation(MovementState::JUMPING, {"Jump", 1, true});
    RegisterAnimation(MovementState::FALLING, {"Fall", 1, true});
    RegisterAnimation(MovementState::HANGING, {"Hang", 1, false});
    RegisterAnimation(MovementState::CLIMBING, {"Climb", 1, false});
    RegisterAnimation(MovementState::DEAD, {"Death", 1, false});
    RegisterAnimation(MovementState::DIZZY, {"Dizzy", 1, false});
}
