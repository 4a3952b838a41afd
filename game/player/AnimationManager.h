#pragma once
#include <map>
#include <string>

#include "player/AnimationState.h"
#include "player/MovementData.h"

namespace engine { class GameObject; }

// What the animation manager needs of an animation player.
class HeroAnimator {
public:
    virtual ~HeroAnimator() = default;
    virtual void SetSpeed(float speed) = 0;
    // Playing the state already playing goes on without restarting it.
    virtual void Play(const std::string& state) = 0;
};

// Shows the hero's movement states on his animation player.
class AnimationManager {
public:
    AnimationManager(engine::GameObject* character, HeroAnimator* animator);

    engine::GameObject* character;
    HeroAnimator* animator;
    std::map<MovementState, AnimationState> animationStates;

    // A state may be registered once; a second registration is ignored.
    void RegisterAnimation(MovementState movementState, AnimationState animationState);
    void PlayAnimation(MovementState movementState);
    void PlayAnimation(const MovementData& movementData);
    void FlipCharacter(const MovementData& movementData);

    // The hero's table.
    void RegisterHeroAnimations();
};
