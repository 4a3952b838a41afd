#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "player/AnimationManager.h"
#include "player/HeroMotor.h"
#include "player/InputValues.h"
#include "player/MovementData.h"

namespace engine { class SpriteRenderer; }

// Moves the hero from the frame's input: run, jump, climb, fall, drop through
// one-way platforms, deadly falls, riding moving platforms. Real-time: it
// keeps its speed while the time machine slows the world down.
class PlayerController : public engine::Component {
public:
    static constexpr int movingPlatformLayer = 11;
    static constexpr int ladderLayer = 12;

    PlayerController();
    ~PlayerController() override;

    void Awake() override;

    // One frame; called by the level's controller, not by Update.
    void Run(const InputValues& inputInfo);

    HeroMotor* characterController() const { return motor_.get(); }
    // Replaces the body (tests); registers the collided handler on it.
    void SetMotor(std::unique_ptr<HeroMotor> motor);
    void SetAnimator(std::unique_ptr<HeroAnimator> animator);

    std::unique_ptr<AnimationManager> animationManager;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    MovementData movementData;
    bool acceptInput = true;
    bool allowJumping = true;
    bool allowClimbing = true;
    bool dieOnFalling = true;

    float boxTop() const;

private:
    void ProcessInput(const InputValues& in);
    void LadderCheck(const InputValues& in);
    void RunCheck(const InputValues& in);
    void JumpCheck(const InputValues& in);
    void ApplyMovement(const InputValues& in);
    void OnCollided(engine::GameObject& hit);
    void Detach();

    std::unique_ptr<HeroMotor> motor_;
    std::unique_ptr<HeroAnimator> animator_;
};
