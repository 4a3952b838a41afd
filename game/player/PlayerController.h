#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "player/AnimationManager.h"
#include "player/InputValues.h"
#include "player/MovementData.h"

namespace engine {
class CharacterMotor;
class GameObject;
class SpriteRenderer;
}  // namespace engine

// Moves the hero from the frame's input: run, jump, climb, fall, drop through
// one-way platforms, deadly falls, riding moving platforms. Real-time: it
// keeps its speed while the time machine slows the world down.
class PlayerController : public engine::Component {
public:
    static constexpr int movingPlatformLayer = 11;
    static constexpr unsigned ladderLayerMask = 1u << 12;
    // The gravity from the hero's first ladder on.
    static constexpr float ladderGravity = -25;

    void Awake() override;

    // One frame; called by the level's controller, not by Update.
    void Run(const InputValues& inputInfo);

    engine::Ref<engine::CharacterMotor> characterController;
    std::unique_ptr<AnimationManager> animationManager;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    MovementData movementData;
    bool acceptInput = true;
    bool allowJumping = true;
    bool allowClimbing = true;
    bool dieOnFalling = true;

    // Top of the hero's box in world space.
    float boxTop() const;

    // The feet's path of a jump from open ground with the run held, frame by
    // frame at the frame time dt, as Run moves him (from the take-off, the
    // last point back at or below it): what the floor checks plan with.
    static std::vector<engine::Vec2> JumpArc(const MovementData& data, float dt);

private:
    void ProcessInput(const InputValues& in);
    void LadderCheck(const InputValues& in);
    void RunCheck(const InputValues& in);
    void JumpCheck(const InputValues& in);
    void ApplyMovement(const InputValues& in);
    void OnCollided(engine::GameObject& hit);
    void Detach();
    bool grounded() const;
};
