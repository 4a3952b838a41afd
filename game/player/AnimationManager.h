#pragma once
#include <map>
#include <string>

#include "engine/core/Object.h"
#include "player/AnimationState.h"
#include "player/MovementData.h"

namespace engine {
class AnimationPlayer;
class GameObject;
}  // namespace engine

// Shows the hero's movement states on his animation player.
class AnimationManager {
public:
    AnimationManager(engine::GameObject* character, engine::AnimationPlayer* animator);

    engine::Ref<engine::GameObject> character;
    engine::Ref<engine::AnimationPlayer> animator;
    std::map<MovementState, AnimationState> animationStates;

    // A state may be registered once; a second registration is ignored.
    void RegisterAnimation(MovementState movementState, AnimationState animationState);
    void PlayAnimation(MovementState movementState);
    void PlayAnimation(const MovementData& movementData);
    void FlipCharacter(const MovementData& movementData);

    // The hero's table.
    void RegisterHeroAnimations();

private:
    void Show(const AnimationState& state);
};
