#pragma once
#include <string>

// How one movement state looks: the animation player's state, its speed and
// whether the hero turns toward his running direction first.
class AnimationState {
public:
    AnimationState(std::string animationName, float animationSpeed, bool flipCharacter)
        : animationName(std::move(animationName)), animationSpeed(animationSpeed), flipCharacter(flipCharacter) {}
    std::string animationName;
    float animationSpeed;
    bool flipCharacter;
};
