/*
 * Moves the hero one frame at a time as a small state machine over MovementData. Run first lets
 * ProcessInput choose state and wanted direction, then ApplyMovement turns them into velocity,
 * moves the CharacterMotor and corrects the state from what the motor hit, and last the animation
 * follows the result. Grounded checks made before the move therefore see the outcome of the
 * previous one. Collisions reported by the motor attach the hero to moving platforms or release
 * him.
 */
#include "player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/SpriteRenderer.h"

using engine::Vec2;

void PlayerController::Awake() {
    engine::GameObject& self = *gameObject();
    characterController = self.GetComponent<engine::CharacterMotor>();
    if (!characterController)
        engine::Log::Error("PlayerController on \"" + self.name() + "\": no CharacterMotor on the object; the hero cannot move");
    spriteRenderer = self.GetComponentInChildren<engine::SpriteRenderer>();
    animationManager = std::make_unique<AnimationManager>(&self, self.GetComponentInChildren<engine::AnimationPlayer>());
    // Starts from the default tuning, which also undoes the weaker gravity a ladder leaves behind.
    movementData = MovementData{};
    if (auto* m = characterController.get()) {
        // The handler outlives neither of us in practice, but the motor may: check the controller is still there.
        engine::Ref<PlayerController> me(this);
        m->onControllerCollidedEvent.push_back([me](const engine::RaycastHit2D& hit) {
            PlayerController* pc = me.get();
            engine::GameObject* go = hit.gameObject();
            if (pc && go) pc->OnCollided(*go);
        });
    }
}

namespace {
// From v * v = 2 * g * h: height 2 under gravity -50 gives sqrt(200), about 14.1, and under the
// ladder's -25 exactly 10. Gravity must not be positive, or the root is of a negative number.
float LaunchSpeed(const MovementData& md) { return std::sqrt(md.jumpHeight * -2 * md.gravity); }
// The horizontal speed one frame on towards target.
float Approach(float v, float target, float damping, float dt) {
    // The clamp stops the step at the target. At 1/60 s ground damping 100 gives 1.67, cut to 1,
    // so the speed is reached at once; air damping 5 closes about 8% of the gap per frame.
    return v + (target - v) * std::clamp(damping * dt, 0.0f, 1.0f);
}
}  // namespace

bool PlayerController::grounded() const {
    auto* m = characterController.get();
    return m && m->isGrounded();
}

float PlayerController::boxTop() const {
    auto* m = characterController.get();
    return m ? m->boundsMax().y : transform()->position().y;
}

void PlayerController::Run(const InputValues& inputInfo) {
    if (!characterController) return;
    if (acceptInput) ProcessInput(inputInfo);
    // Ignored input reaches neither the checks nor the drop-through below.
    ApplyMovement(acceptInput ? inputInfo : InputValues{});
    if (animationManager) animationManager->PlayAnimation(movementData);
}

void PlayerController::ProcessInput(const InputValues& in) {
    auto& md = movementData;
    // Cleared before the early return, so a stunned, dizzy or dead hero is damped to a stop
    // instead of running on.
    md.normalizedHorizontalSpeed = 0;
    if (md.movementState == MovementState::STUNNED || md.movementState == MovementState::DIZZY ||
        md.movementState == MovementState::DEAD)
        return;
    // The ladder goes before the jump, because a hero who has just grabbed one may jump off it in
    // the same frame.
    if (allowClimbing) LadderCheck(in);
    RunCheck(in);
    if (allowJumping) JumpCheck(in);
    // This also ends FALLING, in the frame after the landing. JUMPING is left out because the
    // motor still reports ground in the take-off frame, which would cancel the jump before it
    // moves.
    if (grounded() && md.movementState != MovementState::JUMPING && md.movementState != MovementState::CLIMBING)
        md.movementState = md.normalizedHorizontalSpeed == 0 ? MovementState::IDLE : MovementState::WALKING;
}

void PlayerController::RunCheck(const InputValues& in) {
    if (movementData.runSpeed == 0) return;
    // Right wins when both directions are held.
    if (in.rightInput)
        movementData.normalizedHorizontalSpeed = 1;
    else if (in.leftInput)
        movementData.normalizedHorizontalSpeed = -1;
}

void PlayerController::LadderCheck(const InputValues& in) {
    auto& md = movementData;
    const bool vertical = in.verticalUpInput || in.verticalDownInput;
    // Walking past a ladder does not grab it; only up or down does. Once climbing, the overlap is
    // tested without them too, to notice the ladder's end.
    if (!vertical && md.movementState != MovementState::CLIMBING) return;
    auto* m = characterController.get();
    engine::Collider2D* c = engine::Physics2D::OverlapArea(m->boundsMin(), m->boundsMax(), ladderLayerMask);
    engine::GameObject* ladder = c ? c->gameObject() : nullptr;
    if (ladder) {
        md.movementState = MovementState::CLIMBING;
        // Without up or down the hero hangs still, as ApplyMovement adds no gravity while
        // climbing.
        md.velocity.y = 0;
        if (vertical) {
            md.velocity.y = in.verticalUpInput ? md.climbSpeed : -md.climbSpeed;
            // As a child of the ladder the hero moves along with it.
            if (transform()->parent() != ladder->transform()) transform()->SetParent(ladder->transform(), true);
        }
    } else if (md.movementState == MovementState::CLIMBING) {
        md.velocity.y = 0;
        // Stays changed for later jumps and falls as well; nothing here sets it back.
        md.gravity = ladderGravity;
        md.movementState = MovementState::IDLE;
        Detach();
    }
}

void PlayerController::JumpCheck(const InputValues& in) {
    auto& md = movementData;
    const bool climbing = md.movementState == MovementState::CLIMBING;
    if (!in.jumpInput || !(grounded() || climbing)) return;
    if (climbing) {
        md.velocity.y = 0;
        // Must come before LaunchSpeed, which reads the gravity: the same height now needs a
        // launch of 10, not 14.1.
        md.gravity = ladderGravity;
    }
    md.movementState = MovementState::JUMPING;
    md.velocity.y = LaunchSpeed(md);
}

void PlayerController::ApplyMovement(const InputValues& in) {
    auto& md = movementData;
    auto* motor = characterController.get();
    const float dt = engine::Time::realDeltaTime();
    const bool climbing = md.movementState == MovementState::CLIMBING;
    // Taken before the move; it decides the damping and the drop-through, which concern the ground
    // he starts from.
    const bool groundedBefore = motor->isGrounded();

    const float damping = (groundedBefore || climbing) ? md.groundDamping : md.inAirDamping;
    md.velocity.x = Approach(md.velocity.x, md.normalizedHorizontalSpeed * md.runSpeed, damping, dt);
    // Sideways speed on a ladder is a quarter. At 60 frames a second ground damping first restores
    // the full 10, so the result stays 2.5 and does not shrink frame by frame.
    if (climbing)
        md.velocity.x *= 0.25f;
    else
        md.velocity.y += md.gravity * dt;

    if (groundedBefore && in.verticalDownInput) {
        switch (md.movementState) {
            case MovementState::JUMPING:
            case MovementState::CLIMBING: motor->ignoreOneWayPlatformsThisFrame = true; break;
            case MovementState::DEAD: break;
            default:
                // Pushes a standing hero down through the platform faster: one frame of gravity at
                // 1/60 s gives about -0.83, tripled to -2.5. Jumping and climbing keep their own
                // vertical speed.
                md.velocity.y *= 3;
                motor->ignoreOneWayPlatformsThisFrame = true;
        }
    }

    const float topBefore = boxTop();
    motor->Move(md.velocity * dt);
    // The checks below go by the velocity the motor reports after the move, not by the one asked
    // for.
    md.velocity = motor->velocity;

    if (motor->collisionState.becameGroundedThisFrame && md.movementState != MovementState::CLIMBING &&
        md.movementState != MovementState::DEAD && dieOnFalling) {
        // A landing in the very move that began the descent (onto a ledge at
        // the top of a jump) fell only this move's distance; startDescendY
        // still holds 0 then, which deep in the building would read as a
        // fall from the roof.
        const float start = md.movementState == MovementState::FALLING ? md.startDescendY : topBefore;
        // Falls are measured from box top to box top, and the limit itself kills: from 30 down to
        // 20 is 10 and ends in DEAD, down to 20.1 does not.
        if (start - boxTop() >= md.maxAllowedFallDistance) md.movementState = MovementState::DEAD;
        md.startDescendY = 0;
    }
    // A landing ends the jump, also one in the first move down after its top,
    // before the fall that would otherwise have ended it began.
    if (motor->collisionState.becameGroundedThisFrame && md.movementState == MovementState::JUMPING)
        md.movementState = md.normalizedHorizontalSpeed == 0 ? MovementState::IDLE : MovementState::WALKING;
    const bool groundedNow = motor->isGrounded();
    // Otherwise gravity would pile up while standing, and walking off an edge would start at high
    // speed.
    if (groundedNow && md.movementState != MovementState::CLIMBING) md.velocity.y = 0;
    if (!groundedNow && md.velocity.y < 0 && md.movementState != MovementState::FALLING &&
        md.movementState != MovementState::CLIMBING && md.movementState != MovementState::DEAD) {
        md.movementState = MovementState::FALLING;
        // Noted once, on entering FALLING and after the move, so the later frames of the fall do
        // not shift its start.
        md.startDescendY = boxTop();
    }
}

// Predicts a running jump to the right without collisions, taking damping, gravity and position in
// the same order as ApplyMovement; a change there belongs here too. With the default data and dt
// 0.1 the heights are about 0.91, 1.33, 1.24, 0.66 and -0.43, so five points, the last one below
// the start.
std::vector<engine::Vec2> PlayerController::JumpArc(const MovementData& data, float dt) {
    std::vector<engine::Vec2> arc;
    // Written as negations so that NaN is refused too. Without downward gravity the arc would not
    // come back to its start height.
    if (!(dt > 0) || !(data.gravity < 0)) return arc;
    engine::Vec2 feet{0, 0}, velocity{0, LaunchSpeed(data)};
    bool grounded = true;  // the take-off frame still damps as on the ground
    // The cap bounds the list when a tiny dt would need a huge number of steps.
    while (arc.size() < 100000) {
        velocity.x = Approach(velocity.x, data.runSpeed, grounded ? data.groundDamping : data.inAirDamping, dt);
        velocity.y += data.gravity * dt;
        feet = feet + velocity * dt;
        grounded = false;
        arc.push_back(feet);
        if (feet.y <= 0) break;
    }
    return arc;
}

void PlayerController::OnCollided(engine::GameObject& hit) {
    auto* t = transform();
    if (hit.layer() == movingPlatformLayer) {
        // A hero who already has a parent keeps it; touching something on another layer releases
        // him, from a ladder as well as from a platform.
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
