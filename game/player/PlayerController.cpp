#include "player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "player/HeroBody.h"

using engine::Vec2;

PlayerController::PlayerController() = default;
PlayerController::~PlayerController() = default;

void PlayerController::Awake() {
    if (!motor_) SetMotor(MakeHeroMotor(*gameObject()));
    if (!animator_) animator_ = MakeHeroAnimator(*gameObject());
    spriteRenderer = FindHeroSpriteRenderer(*gameObject());
    animationManager = std::make_unique<AnimationManager>(gameObject(), animator_.get());
    movementData = MovementData{};
}

void PlayerController::SetMotor(std::unique_ptr<HeroMotor> motor) {
    motor_ = std::move(motor);
    if (motor_) motor_->onCollided = [this](engine::GameObject& hit) { OnCollided(hit); };
}

void PlayerController::SetAnimator(std::unique_ptr<HeroAnimator> animator) {
    animator_ = std::move(animator);
    if (animationManager) animationManager->animator = animator_.get();
}

float PlayerController::boxTop() const { return motor_ ? motor_->boundsMax().y : transform()->position().y; }

void PlayerController::Run(const InputValues& inputInfo) {
    if (!motor_) return;
    if (acceptInput) ProcessInput(inputInfo);
    ApplyMovement(acceptInput ? inputInfo : InputValues{});
    if (animationManager) animationManager->PlayAnimation(movementData);
}

void PlayerController::ProcessInput(const InputValues& in) {
    auto& md = movementData;
    md.normalizedHorizontalSpeed = 0;
    if (md.movementState == MovementState::STUNNED || md.movementState == MovementState::DIZZY ||
        md.movementState == MovementState::DEAD)
        return;
    if (allowClimbing) LadderCheck(in);
    RunCheck(in);
    if (allowJumping) JumpCheck(in);
    if (motor_->isGrounded() && md.movementState != MovementState::JUMPING &&
        md.movementState != MovementState::CLIMBING)
        md.movementState = md.normalizedHorizontalSpeed == 0 ? MovementState::IDLE : MovementState::WALKING;
}

void PlayerController::RunCheck(const InputValues& in) {
    if (movementData.runSpeed == 0) return;
    if (in.rightInput)
        movementData.normalizedHorizontalSpeed = 1;
    else if (in.leftInput)
        movementData.normalizedHorizontalSpeed = -1;
}

void PlayerController::LadderCheck(const InputValues& in) {
    auto& md = movementData;
    bool vertical = in.verticalUpInput || in.verticalDownInput;
    if (!vertical && md.movementState != MovementState::CLIMBING) return;
    engine::GameObject* ladder = motor_->OverlapLadder(motor_->boundsMin(), motor_->boundsMax());
    if (ladder) {
        md.movementState = MovementState::CLIMBING;
        md.velocity.y = 0;
        if (vertical) {
            md.velocity.y = in.verticalUpInput ? md.climbSpeed : -md.climbSpeed;
            if (transform()->parent() != ladder->transform()) transform()->SetParent(ladder->transform(), true);
        }
    } else if (md.movementState == MovementState::CLIMBING) {
        md.velocity.y = 0;
        md.gravity = -25;
        md.movementState = MovementState::IDLE;
        Detach();
    }
}

void PlayerController::JumpCheck(const InputValues& in) {
    auto& md = movementData;
    bool climbing = md.movementState == MovementState::CLIMBING;
    if (!in.jumpInput || !(motor_->isGrounded() || climbing)) return;
    if (climbing) {
        md.velocity.y = 0;
        md.gravity = -25;
    }
    md.movementState = MovementState::JUMPING;
    md.velocity.y = std::sqrt(md.jumpHeight * -2 * md.gravity);
}

void PlayerController::ApplyMovement(const InputValues& in) {
    auto& md = movementData;
    const float dt = engine::Time::realDeltaTime();
    const bool climbing = md.movementState == MovementState::CLIMBING;
    const bool grounded = motor_->isGrounded();

    float damping = (grounded || climbing) ? md.groundDamping : md.inAirDamping;
    float target = md.normalizedHorizontalSpeed * md.runSpeed;
    md.velocity.x += (target - md.velocity.x) * std::clamp(damping * dt, 0.0f, 1.0f);
    if (climbing)
        md.velocity.x *= 0.25f;
    else
        md.velocity.y += md.gravity * dt;

    if (grounded && in.verticalDownInput) {
        switch (md.movementState) {
            case MovementState::JUMPING:
            case MovementState::CLIMBING: motor_->SetPassThroughOneWay(); break;
            case MovementState::DEAD: break;
            default:
                md.velocity.y *= 3;
                motor_->SetPassThroughOneWay();
        }
    }

    const float topBefore = boxTop();
    motor_->Move(md.velocity * dt);
    md.velocity = motor_->velocity();

    if (motor_->becameGroundedThisFrame() && md.movementState != MovementState::CLIMBING &&
        md.movementState != MovementState::DEAD && dieOnFalling) {
        // A landing in the very move that began the descent (a jump onto a
        // ledge at its apex) has fallen only this frame's distance, not from
        // wherever the last fall ended.
        float start = md.movementState == MovementState::FALLING ? md.startDescendY : topBefore;
        if (start - boxTop() >= md.maxAllowedFallDistance) md.movementState = MovementState::DEAD;
        md.startDescendY = 0;
    }
    const bool groundedNow = motor_->isGrounded();
    if (groundedNow && md.movementState != MovementState::CLIMBING) md.velocity.y = 0;
    if (!groundedNow && md.velocity.y < 0 && md.movementState != MovementState::FALLING &&
        md.movementState != MovementState::CLIMBING && md.movementState != MovementState::DEAD) {
        md.movementState = MovementState::FALLING;
        md.startDescendY = boxTop();
    }
}

void PlayerController::OnCollided(engine::GameObject& hit) {
    auto* t = transform();
    if (hit.layer() == movingPlatformLayer) {
        if (!t->parent()) t->SetParent(hit.transform(), true);
    } else if (t->parent()) {
        Detach();
    }
}

void PlayerController::Detach() {
    if (transform()->parent()) transform()->SetParent(nullptr, true);
}

NABBER_COMPONENT(PlayerController, "PlayerController") {
    t.Field("acceptInput", &PlayerController::acceptInput)
        .Field("allowJumping", &PlayerController::allowJumping)
        .Field("allowClimbing", &PlayerController::allowClimbing)
        .Field("dieOnFalling", &PlayerController::dieOnFalling);
}
