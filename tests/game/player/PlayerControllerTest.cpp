// The hero's controller on the engine's character motor and collision world.
#include <gtest/gtest.h>

#include <cmath>

#include "HeroWorld.h"

namespace {

using engine::Vec2;
using namespace heroworld;

class PlayerControllerTest : public HeroTest {
protected:
    // Jumps from the ground; returns the launch speed and the height reached.
    std::pair<float, float> JumpAndLand() {
        const float y0 = feet().y;
        const float g = pc->movementData.gravity;
        Step(Jump());
        // The first move already carries one step of gravity.
        const float launch = pc->movementData.velocity.y - g / 60;
        float top = feet().y;
        for (int i = 0; i < 300 && state() != MovementState::IDLE; ++i) {
            Step(kNone);
            top = std::max(top, feet().y);
        }
        return {launch, top - y0};
    }
};

TEST_F(PlayerControllerTest, NewMovementDataHasTheTunedDefaults) {
    MovementData md;
    EXPECT_EQ(md.defaultRunSpeed, 10);
    EXPECT_EQ(md.gravity, -50);
    EXPECT_EQ(md.runSpeed, 10);
    EXPECT_EQ(md.climbSpeed, 3);
    EXPECT_EQ(md.groundDamping, 100);
    EXPECT_EQ(md.inAirDamping, 5);
    EXPECT_EQ(md.jumpHeight, 2);
    EXPECT_EQ(md.movementState, MovementState::IDLE);
    EXPECT_EQ(md.maxAllowedFallDistance, 10);
    EXPECT_EQ(md.startDescendY, 0);
}

TEST_F(PlayerControllerTest, SlowMotionLeavesRealTimeRunSpeedAndFallAccelerationUnchanged) {
    for (float scale : {1.0f, 0.25f}) {
        SCOPED_TRACE(scale);
        engine::Runtime::Get().Reset();
        Floor(0, -100, 20);
        Hero({0, 0});
        Steps(2);
        const float x0 = feet().x;
        Steps(60, Right(), scale);  // one second of real time
        EXPECT_NEAR(feet().x - x0, 10.0f, 0.02f);
        EXPECT_EQ(state(), MovementState::WALKING);

        // In the open air: vertical speed gained in half a real second.
        pc->transform()->SetPosition({50, 50});
        Step(kNone, scale);
        const float v0 = pc->movementData.velocity.y;
        Steps(30, kNone, scale);
        EXPECT_NEAR(pc->movementData.velocity.y - v0, -50.0f * 0.5f, 0.05f);
        EXPECT_EQ(state(), MovementState::FALLING);
    }
}

TEST_F(PlayerControllerTest, JumpsRiseTwoUnitsBeforeAndAfterALadder) {
    Floor(0);
    Ladder({4.7f, 0}, {5.3f, 5});
    Hero({0, 0});
    Steps(2);
    auto [launch, height] = JumpAndLand();
    EXPECT_NEAR(launch, std::sqrt(200.0f), 0.01f);  // about 14.14
    EXPECT_NEAR(height, 2.0f, 0.15f);
    EXPECT_EQ(pc->movementData.gravity, -50);

    // Climb a little, then walk off the ladder: gravity is halved for good.
    pc->transform()->SetPosition({5, 0});
    Steps(10, Up());
    ASSERT_EQ(state(), MovementState::CLIMBING);
    Steps(60, Left());
    EXPECT_EQ(pc->movementData.gravity, -25);
    EXPECT_EQ(pc->transform()->parent(), nullptr);
    Steps(60);
    ASSERT_EQ(state(), MovementState::IDLE);

    auto [launch2, height2] = JumpAndLand();
    EXPECT_NEAR(launch2, 10.0f, 1e-3);
    EXPECT_NEAR(height2, 2.0f, 0.15f);
}

TEST_F(PlayerControllerTest, LaddersAreClimbedAsChildrenAndJumpedOffWithTheLowerGravity) {
    Floor(0);
    auto* ladder = Ladder({-0.3f, 0}, {0.3f, 10});
    Hero({0, 0});
    Steps(2);
    Steps(30, Up());
    ASSERT_EQ(state(), MovementState::CLIMBING);
    EXPECT_NEAR(feet().y, 1.5f, 0.05f);  // 3 units a second
    EXPECT_EQ(pc->transform()->parent(), ladder->transform());
    EXPECT_EQ(anim(), "Climb");
    // Holding nothing on the ladder: he stays where he is.
    const float y = feet().y;
    Steps(30);
    EXPECT_NEAR(feet().y, y, 1e-4);
    EXPECT_EQ(state(), MovementState::CLIMBING);

    Step(Jump());
    EXPECT_EQ(state(), MovementState::JUMPING);
    EXPECT_EQ(pc->movementData.gravity, -25);
    EXPECT_NEAR(pc->movementData.velocity.y, 10.0f - 25.0f / 60, 1e-3);
}

TEST_F(PlayerControllerTest, LeavingALadderInMidAirLetsGoOfIt) {
    Floor(0);
    auto* ladder = Ladder({-0.3f, 0}, {0.3f, 10});
    Hero({0, 0});
    Steps(2);
    Steps(60, Up());
    ASSERT_EQ(pc->transform()->parent(), ladder->transform());
    int frames = 0;
    while (state() == MovementState::CLIMBING && frames++ < 60) Step(Left());
    ASSERT_NE(state(), MovementState::CLIMBING);
    EXPECT_GT(feet().y, 1.0f);  // still high up: no floor has touched him
    EXPECT_EQ(pc->transform()->parent(), nullptr);
}

TEST_F(PlayerControllerTest, FallsKillFromTenUnitsBelowTheStartOfTheFall) {
    struct Case { float lowerFloor; bool dieOnFalling; bool dies; };
    for (Case c : {Case{-5, true, false}, Case{-9.5f, true, false}, Case{-10.5f, true, true}, Case{-20, true, true},
                   Case{-20, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.lowerFloor << (c.dieOnFalling ? "" : " without deadly falls"));
        engine::Runtime::Get().Reset();
        Floor(0, -100, 2);
        Floor(c.lowerFloor);
        Hero({0, 0});
        pc->dieOnFalling = c.dieOnFalling;
        Steps(2);
        Steps(40, Right());  // off the ledge at x = 2
        Steps(150);
        EXPECT_NEAR(feet().y, c.lowerFloor, 1e-3);
        EXPECT_EQ(state() == MovementState::DEAD, c.dies);
        if (c.dieOnFalling) {
            EXPECT_EQ(pc->movementData.startDescendY, 0);
        }
        EXPECT_EQ(anim(), c.dies ? "Death" : "Idle");
    }
}

TEST_F(PlayerControllerTest, GrabbingALadderInMidFallEndsTheFallWithoutALanding) {
    Floor(-12);
    Ladder({-0.3f, -12}, {0.3f, 0});
    Hero({0, 1});
    Step(Down());
    ASSERT_EQ(state(), MovementState::FALLING);
    const float fallStart = pc->movementData.startDescendY;
    Steps(300, Down());  // caught by the ladder, then climbed down 12 units to the floor
    EXPECT_NEAR(feet().y, -12, 1e-3);
    EXPECT_EQ(state(), MovementState::CLIMBING);
    // Reaching the floor on the ladder is no landing: the fall is not judged or cleared.
    EXPECT_EQ(pc->movementData.startDescendY, fallStart);
}

TEST_F(PlayerControllerTest, DeadIsFinalButGravityGoesOn) {
    Floor(0, -100, 2);
    auto* lower = Floor(-15, -100, 100, "OneWayPlatform");  // down would drop a living hero through it
    Floor(-30);
    Hero({0, 0});
    Steps(2);
    Steps(40, Right());
    Steps(150);
    ASSERT_EQ(state(), MovementState::DEAD);
    const float x = feet().x;
    Steps(30, Keys(true, false, true, true, true));
    EXPECT_EQ(feet().x, x);
    EXPECT_NEAR(feet().y, -15, 1e-3);  // down does not drop a dead hero through anything
    // Gravity still acts: take the floor away and he falls on.
    engine::Runtime::Get().DestroyImmediate(lower);
    Steps(120);
    EXPECT_NEAR(feet().y, -30, 1e-3);
    EXPECT_EQ(state(), MovementState::DEAD);
}

TEST_F(PlayerControllerTest, LandingOnALedgeAtTheTopOfAJumpDeepInTheBuildingIsSafe) {
    // Far below y = 0 a fall start of 0 would count as a huge fall.
    Floor(-200);
    Hero({0, -200});
    Steps(2);
    auto [launch, height] = JumpAndLand();
    ASSERT_NE(state(), MovementState::DEAD);
    // A one-way platform just under the top of the same jump: the hero passes
    // it rising and lands on it in his first move down.
    const float ledge = -200 + height - 0.005f;
    Floor(ledge, -100, 100, "OneWayPlatform");
    JumpAndLand();
    EXPECT_NEAR(feet().y, ledge, 1e-3);
    EXPECT_NE(state(), MovementState::DEAD);
}

// A landing in the first move down after the top of the jump (a platform
// within a hair of the apex) ends the jump like any other landing.
TEST_F(PlayerControllerTest, LandingJustUnderTheApexEndsTheJump) {
    for (float fps : {30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        engine::Runtime::Get().Reset();
        Floor(0);
        Hero({0, 0});
        auto step = [&](const InputValues& in) { Step(in, 1, 1 / fps); };
        for (int i = 0; i < 3; ++i) step(kNone);
        // Where the jump peaks and where its first move down ends.
        step(Jump());
        float apex = feet().y, prev = apex;
        while (feet().y >= prev) {
            prev = feet().y;
            apex = std::max(apex, prev);
            step(kNone);
        }
        const float firstDown = feet().y;
        for (int i = 0; i < 3 * int(fps) && state() != MovementState::IDLE; ++i) step(kNone);
        ASSERT_EQ(state(), MovementState::IDLE);

        const float ledge = (apex + firstDown) / 2;
        Floor(ledge, -100, 100, "OneWayPlatform");
        step(Jump());
        ASSERT_EQ(state(), MovementState::JUMPING);
        for (int i = 0; i < 3 * int(fps) && !motor().isGrounded(); ++i) step(kNone);
        ASSERT_NEAR(feet().y, ledge, 1e-3);
        EXPECT_EQ(state(), MovementState::IDLE);
        EXPECT_NE(anim(), "Jump");
        step(Right());
        EXPECT_EQ(state(), MovementState::WALKING);
        step(Jump());  // and the next jump starts as ever
        EXPECT_EQ(state(), MovementState::JUMPING);
    }
}

// The jump the floor checks plan with is the hero's own: running right from
// the ground, he passes the same points frame by frame, at any frame time up
// to the longest the game allows.
TEST_F(PlayerControllerTest, JumpArcIsTheHerosRealJump) {
    for (float dt : {engine::Time::maximumDeltaTime, 1 / 30.0f, 1 / 144.0f}) {
        for (bool afterLadder : {false, true}) {
            SCOPED_TRACE(std::to_string(dt) + (afterLadder ? " after a ladder" : ""));
            engine::Runtime::Get().Reset();
            Floor(0, -10, 200);
            Hero({0, 0});
            if (afterLadder) pc->movementData.gravity = PlayerController::ladderGravity;
            for (int i = 0; i < 3; ++i) Step(kNone, 1, dt);
            auto arc = PlayerController::JumpArc(pc->movementData, dt);
            ASSERT_GE(arc.size(), 3u);
            Vec2 start = feet();
            Step(Keys(false, true, true), 1, dt);
            for (size_t i = 0; i + 1 < arc.size(); ++i) {
                EXPECT_NEAR(feet().x - start.x, arc[i].x, 1e-3f) << "frame " << i;
                EXPECT_NEAR(feet().y - start.y, arc[i].y, 1e-3f) << "frame " << i;
                Step(Right(), 1, dt);
            }
            EXPECT_NEAR(feet().y, start.y, 1e-3f);  // the arc's last move ends on the ground
            EXPECT_NE(state(), MovementState::JUMPING);
        }
    }
    // At the longest frame a jump rises well short of two rows.
    float apex = 0;
    for (auto p : PlayerController::JumpArc(MovementData{}, engine::Time::maximumDeltaTime)) apex = std::max(apex, p.y);
    EXPECT_GT(apex, 1.0f);
    EXPECT_LT(apex, 1.5f);
}

TEST_F(PlayerControllerTest, DownDropsThroughOneWayPlatformsButNotThroughSolidFloors) {
    Floor(0, -100, 100, "OneWayPlatform");
    Floor(-5);
    Hero({0, 0.5f});
    Steps(30);
    ASSERT_NEAR(feet().y, 0, 1e-3);  // stands on it without down
    ASSERT_EQ(state(), MovementState::IDLE);
    Steps(90, Down());  // and keeps holding down on the solid floor below
    EXPECT_NEAR(feet().y, -5, 1e-3);
    EXPECT_EQ(state(), MovementState::IDLE);
}

TEST_F(PlayerControllerTest, DownWhileJumpingOnlyLetsTheUpwardMovePass) {
    Floor(0, -100, 100, "OneWayPlatform");
    Hero({0, 0});
    Steps(2);
    Step(Jump());
    ASSERT_EQ(state(), MovementState::JUMPING);
    const float v = pc->movementData.velocity.y;
    Step(Down());
    EXPECT_GT(feet().y, 0);
    EXPECT_NEAR(pc->movementData.velocity.y, v - 50.0f / 60, 1e-3);  // not tripled
}

TEST_F(PlayerControllerTest, ClimbingDownPassesThroughOneWayFloorsAtClimbingSpeed) {
    Floor(0, -100, 100, "OneWayPlatform");
    Floor(-10);
    Ladder({-0.3f, -5}, {0.3f, 5});
    Hero({0, 0});
    Steps(2);
    Step(Down());
    EXPECT_NEAR(pc->movementData.velocity.y, -3.0f, 1e-3);  // not tripled like a drop
    for (int i = 0; i < 59; ++i) {
        Step(Down());
        ASSERT_EQ(state(), MovementState::CLIMBING) << "frame " << i;  // moving down, yet not falling
    }
    EXPECT_NEAR(feet().y, -3.0f, 1e-3);
    EXPECT_EQ(anim(), "Climb");
}

TEST_F(PlayerControllerTest, ClimbingSidewaysGoesAtAQuarterOfTheRunSpeed) {
    Floor(0);
    Ladder({-5, 0}, {5, 10});
    Hero({0, 0});
    Steps(2);
    Steps(10, Up());
    ASSERT_EQ(state(), MovementState::CLIMBING);
    const Vec2 p = feet();
    Steps(30, Keys(false, true, false, true));  // half a second of up and right
    EXPECT_NEAR(feet().x - p.x, 10 * 0.25f * 0.5f, 1e-3);
    EXPECT_NEAR(feet().y - p.y, 3 * 0.5f, 1e-3);
    EXPECT_EQ(state(), MovementState::CLIMBING);
}

TEST_F(PlayerControllerTest, LandingStopsTheVerticalSpeedUnlessClimbing) {
    for (bool climbing : {false, true}) {
        SCOPED_TRACE(climbing ? "climbing down" : "falling");
        engine::Runtime::Get().Reset();
        Floor(0);
        if (climbing) Ladder({-0.3f, 0}, {0.3f, 10});
        Hero({0, 0.52f});  // the last move before the floor is a short one
        const InputValues in = climbing ? Down() : kNone;
        float before = feet().y;
        for (int i = 0; i < 60 && !motor().isGrounded(); ++i) {
            before = feet().y;
            Step(in);
        }
        ASSERT_TRUE(motor().collisionState.becameGroundedThisFrame);
        ASSERT_NEAR(feet().y, 0, 1e-3);
        ASSERT_LT(before - feet().y, 0.04f);
        // On the ladder the speed of that short last move stays.
        const float expected = climbing ? (feet().y - before) * 60 : 0;
        EXPECT_NEAR(pc->movementData.velocity.y, expected, 1e-3);
    }
}

TEST_F(PlayerControllerTest, WithNoRunSpeedSideInputNeitherMovesNorTurnsTheHero) {
    Floor(0);
    Hero({0, 0});
    Steps(2);
    pc->movementData.runSpeed = 0;  // as after the game is over
    Steps(10, Left());
    EXPECT_EQ(feet().x, 0);
    EXPECT_EQ(pc->movementData.normalizedHorizontalSpeed, 0);
    EXPECT_EQ(state(), MovementState::IDLE);
    EXPECT_EQ(anim(), "Idle");
    EXPECT_GT(pc->transform()->localScale().x, 0);
}

TEST_F(PlayerControllerTest, RightWinsOverLeftAndUpOverDown) {
    Floor(0);
    Ladder({-0.3f, 0}, {0.3f, 10});
    Hero({3, 0});
    Steps(2);
    const float x = feet().x;
    Steps(10, Keys(true, true));
    EXPECT_GT(feet().x, x);
    EXPECT_EQ(pc->movementData.normalizedHorizontalSpeed, 1);

    pc->transform()->SetPosition({0, 2});
    Step(Keys(false, false, false, true, true));
    EXPECT_EQ(state(), MovementState::CLIMBING);
    EXPECT_NEAR(pc->movementData.velocity.y, 3.0f, 1e-3);
}

TEST_F(PlayerControllerTest, AWallStopsTheHeroWithoutChangingHisState) {
    Floor(0);
    Wall(3);
    Hero({0, 0});
    Steps(2);
    Steps(40, Right());
    EXPECT_NEAR(motor().boundsMax().x, 3, 1e-3);
    EXPECT_TRUE(motor().collisionState.right);
    EXPECT_EQ(state(), MovementState::WALKING);
    EXPECT_EQ(pc->transform()->parent(), nullptr);
}

TEST_F(PlayerControllerTest, FacingFollowsTheRunAndStaysWhenStopping) {
    Floor(0);
    Hero({0, 0});
    Steps(2);
    auto scaleX = [&] { return pc->transform()->localScale().x; };
    EXPECT_GT(scaleX(), 0);
    Step(Left());
    EXPECT_LT(scaleX(), 0);
    Steps(10, Left());
    EXPECT_LT(scaleX(), 0);  // running on does not mirror him back
    EXPECT_EQ(anim(), "Run");
    Steps(5);
    EXPECT_LT(scaleX(), 0);  // stopping keeps the facing
    EXPECT_EQ(anim(), "Idle");
    EXPECT_FLOAT_EQ(pc->animationManager->animator.get()->speed, 0.5f);
    // The mirrored box stays the same box on the same floor.
    EXPECT_NEAR(feet().y, 0, 1e-3);
    EXPECT_NEAR(motor().boundsMax().x - motor().boundsMin().x, 2 * kHalfWidth, 1e-3);
    Step(Right());
    EXPECT_GT(scaleX(), 0);
}

TEST_F(PlayerControllerTest, RidesMovingPlatformsAndLeavesThemOnOtherGround) {
    auto* platform = Floor(0, -3, 3, "MovingPlatform");
    Floor(-4);
    Hero({0, 1});
    Steps(30);
    ASSERT_EQ(pc->transform()->parent(), platform->transform());
    // The platform carries him: he keeps his place on it.
    platform->transform()->SetPosition(platform->transform()->position() + Vec2{1.5f, 0});
    Steps(2);
    EXPECT_NEAR(feet().x, 1.5f, 1e-3);
    EXPECT_NEAR(feet().y, 0, 1e-3);
    Steps(40, Right());  // off the platform, down to the floor
    Steps(60);
    EXPECT_NEAR(feet().y, -4, 1e-3);
    EXPECT_EQ(pc->transform()->parent(), nullptr);
    EXPECT_NE(state(), MovementState::DEAD);
}

TEST_F(PlayerControllerTest, AMovingPlatformDoesNotTakeTheHeroOffHisLadder) {
    auto* platform = Floor(0, -3, 3, "MovingPlatform");
    auto* ladder = Ladder({-0.3f, 0}, {0.3f, 5});
    Hero({0, 1});
    Steps(40, Down());  // down the ladder and on pressing against the platform
    ASSERT_NEAR(feet().y, 0, 1e-3);
    EXPECT_EQ(pc->transform()->parent(), ladder->transform());
    // Off the ladder, the platform is what he stands on and rides.
    Steps(20, Right());
    ASSERT_NE(state(), MovementState::CLIMBING);
    EXPECT_EQ(pc->transform()->parent(), platform->transform());
}

TEST_F(PlayerControllerTest, InputIsIgnoredWhenNotAcceptedButGravityActs) {
    Floor(-3);
    Hero({0, 0});
    pc->acceptInput = false;
    Steps(60, Keys(false, true, true, false, true));
    EXPECT_EQ(feet().x, 0);
    EXPECT_NEAR(feet().y, -3, 1e-3);
}

}  // namespace
