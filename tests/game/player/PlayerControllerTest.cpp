#include <gtest/gtest.h>

#include <cmath>

#include "FakeWorld.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vec2;

InputValues Keys(bool left, bool right, bool jump = false, bool up = false, bool down = false) {
    InputValues v;
    v.leftInput = left; v.rightInput = right; v.jumpInput = jump;
    v.verticalUpInput = up; v.verticalDownInput = down;
    return v;
}
const InputValues kNone{};

class PlayerControllerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        heroObj = engine::NewObject("Hero");
        heroObj->SetTag("Player");
        heroObj->SetLayer(10);
        pc = heroObj->AddComponent<PlayerController>();
        auto m = std::make_unique<fake::Motor>(world, *heroObj);
        motor = m.get();
        pc->SetMotor(std::move(m));
        auto a = std::make_unique<fake::Animator>();
        animator = a.get();
        pc->SetAnimator(std::move(a));
        pc->animationManager->RegisterHeroAnimations();
    }
    void TearDown() override {
        engine::Time::timeScale = 1;
        EngineTest::TearDown();
    }
    // One frame of `seconds` real time at the given time scale.
    void Step(const InputValues& in, float scale = 1, float seconds = 1.0f / 60) {
        engine::Time::timeScale = scale;
        engine::Time::deltaTime = seconds * scale;
        pc->Run(in);
    }
    void Steps(int n, const InputValues& in, float scale = 1) {
        for (int i = 0; i < n; ++i) Step(in, scale);
    }
    // Stands the hero on the ground at x.
    void Place(float x, float y) {
        heroObj->transform()->SetPosition({x, y});
        Steps(2, kNone);
    }
    Vec2 pos() const { return heroObj->transform()->position(); }
    MovementState state() const { return pc->movementData.movementState; }
    // Jumps from the ground and returns the launch speed and the height reached.
    std::pair<float, float> Jump() {
        float y0 = pos().y;
        const float g = pc->movementData.gravity;
        Step(Keys(false, false, true));
        // The first move already carries one step of gravity.
        float launch = (pos().y - y0) * 60 - g / 60;
        float top = pos().y;
        for (int i = 0; i < 200 && state() != MovementState::IDLE; ++i) {
            Step(kNone);
            top = std::max(top, pos().y);
        }
        return {launch, top - y0};
    }

    fake::World world;
    engine::GameObject* heroObj = nullptr;
    PlayerController* pc = nullptr;
    fake::Motor* motor = nullptr;
    fake::Animator* animator = nullptr;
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
        world.floors.clear();
        world.AddFloor(0, -100, 20);  // ends at x = 20
        Place(0, 0);
        float x0 = pos().x;
        Steps(60, Keys(false, true), scale);  // one second of real time
        EXPECT_NEAR(pos().x - x0, 10.0f, 0.01f);
        EXPECT_EQ(state(), MovementState::WALKING);

        // Off the edge: vertical speed after half a real second of falling.
        heroObj->transform()->SetPosition({30, 50});
        Step(kNone, scale);
        float v0 = pc->movementData.velocity.y;
        Steps(30, kNone, scale);
        EXPECT_NEAR(pc->movementData.velocity.y - v0, -50.0f * 0.5f, 0.05f);
        pc->movementData = MovementData{};
    }
}

TEST_F(PlayerControllerTest, JumpsRiseTwoUnitsBeforeAndAfterALadder) {
    world.AddFloor(0);
    world.AddLadder({4.6f, 0}, {5.4f, 5});
    Place(0, 0);
    auto [launch, height] = Jump();
    EXPECT_NEAR(launch, std::sqrt(200.0f), 0.01f);  // about 14.14
    EXPECT_NEAR(height, 2.0f, 0.15f);

    // Climb a little, then step off the ladder: gravity is halved for good.
    heroObj->transform()->SetPosition({5, 0});
    Steps(10, Keys(false, false, false, true));
    ASSERT_EQ(state(), MovementState::CLIMBING);
    EXPECT_EQ(heroObj->transform()->parent(), world.ladders[0].obj->transform());
    Steps(60, Keys(true, false));  // run left off the ladder
    EXPECT_EQ(pc->movementData.gravity, -25);
    EXPECT_EQ(heroObj->transform()->parent(), nullptr);
    Steps(60, kNone);
    ASSERT_EQ(state(), MovementState::IDLE);

    auto [launch2, height2] = Jump();
    EXPECT_FLOAT_EQ(launch2, 10.0f);
    EXPECT_NEAR(height2, 2.0f, 0.15f);
}

TEST_F(PlayerControllerTest, JumpingOffALadderUsesTheLowerGravity) {
    world.AddFloor(0);
    world.AddLadder({-0.4f, 0}, {0.4f, 10});
    Place(0, 0);
    Steps(30, Keys(false, false, false, true));
    ASSERT_EQ(state(), MovementState::CLIMBING);
    float y0 = pos().y;
    Step(Keys(false, false, true));
    EXPECT_EQ(state(), MovementState::JUMPING);
    EXPECT_EQ(pc->movementData.gravity, -25);
    EXPECT_NEAR((pos().y - y0) * 60 + 25.0f / 60, 10.0f, 0.01f);
}

TEST_F(PlayerControllerTest, FallsKillFromTenUnitsBelowTheStartOfTheFall) {
    struct Case { float lowerFloor; bool dies; };
    for (Case c : {Case{-5, false}, Case{-9.5f, false}, Case{-10.5f, true}, Case{-20, true}}) {
        SCOPED_TRACE(c.lowerFloor);
        world.floors.clear();
        world.AddFloor(0, -100, 2);
        world.AddFloor(c.lowerFloor);
        pc->movementData = MovementData{};
        Place(0, 0);
        Steps(40, Keys(false, true));  // off the ledge at x = 2
        Steps(120, kNone);
        EXPECT_EQ(pos().y, c.lowerFloor);
        EXPECT_EQ(state() == MovementState::DEAD, c.dies);
        EXPECT_EQ(pc->movementData.startDescendY, 0);
    }
}

TEST_F(PlayerControllerTest, DeadIsFinalButGravityGoesOn) {
    world.AddFloor(0, -100, 2);
    world.AddFloor(-15, -100, 100);
    world.AddFloor(-30, -100, 100);
    Place(0, 0);
    Steps(40, Keys(false, true));
    Steps(120, kNone);
    ASSERT_EQ(state(), MovementState::DEAD);
    EXPECT_EQ(animator->state, "Death");
    float x = pos().x;
    Steps(30, Keys(true, false, true, false, true));
    EXPECT_EQ(pos().x, x);
    EXPECT_EQ(pos().y, -15);  // down held does not drop a dead hero through anything
    EXPECT_EQ(state(), MovementState::DEAD);
}

TEST_F(PlayerControllerTest, LandingOnALedgeAtTheTopOfAJumpDeepInTheBuildingIsSafe) {
    // Far below y = 0 the old fall start (0) would count as a huge fall.
    world.AddFloor(-200);
    Place(0, -200);
    auto [launch, height] = Jump();
    ASSERT_NE(state(), MovementState::DEAD);
    // A one-way platform just under the top of the same jump: the hero passes
    // it rising and lands on it in his first move down.
    world.AddFloor(-200 + height - 0.001f, -100, 100, true);
    Jump();
    EXPECT_NEAR(pos().y, -200 + height - 0.001f, 1e-3);
    EXPECT_NE(state(), MovementState::DEAD);
}

TEST_F(PlayerControllerTest, DownDropsThroughAOneWayPlatformOntoTheFloorBelow) {
    world.AddFloor(0, -100, 100, true);
    world.AddFloor(-5);
    Place(0, 0);
    ASSERT_EQ(pos().y, 0);
    Steps(5, kNone);
    EXPECT_EQ(pos().y, 0);  // stands on it without down
    Step(Keys(false, false, false, false, true));
    Steps(90, kNone);
    EXPECT_EQ(pos().y, -5);
    EXPECT_EQ(state(), MovementState::IDLE);
}

TEST_F(PlayerControllerTest, DownWhileJumpingOnlySetsThePassThroughSwitch) {
    world.AddFloor(0, -100, 100, true);
    Place(0, 0);
    Step(Keys(false, false, true));
    ASSERT_EQ(state(), MovementState::JUMPING);
    Step(Keys(false, false, false, false, true));
    EXPECT_GT(pos().y, 0);  // still rising, not pushed down
}

TEST_F(PlayerControllerTest, RightWinsOverLeftAndUpOverDown) {
    world.AddFloor(0);
    world.AddLadder({-0.4f, 0}, {0.4f, 10});
    Place(3, 0);
    float x = pos().x;
    Steps(10, Keys(true, true));
    EXPECT_GT(pos().x, x);
    EXPECT_EQ(pc->movementData.normalizedHorizontalSpeed, 1);

    Place(0, 0);
    heroObj->transform()->SetPosition({0, 2});
    Step(Keys(false, false, false, true, true));
    EXPECT_EQ(state(), MovementState::CLIMBING);
    EXPECT_NEAR(pc->movementData.velocity.y, 3.0f, 1e-4);
}

TEST_F(PlayerControllerTest, AWallStopsTheHeroWithoutChangingHisState) {
    world.AddFloor(0);
    world.AddWall(2);
    Place(0, 0);
    Steps(30, Keys(false, true));
    EXPECT_FLOAT_EQ(pos().x, 2 - fake::Motor::kHalfWidth);
    EXPECT_TRUE(motor->collidedRight());
    EXPECT_EQ(state(), MovementState::WALKING);
}

TEST_F(PlayerControllerTest, FacingFollowsTheRunAndStaysWhenStopping) {
    world.AddFloor(0);
    Place(0, 0);
    auto scaleX = [&] { return heroObj->transform()->localScale().x; };
    EXPECT_GT(scaleX(), 0);
    Step(Keys(true, false));
    EXPECT_LT(scaleX(), 0);
    Steps(10, Keys(true, false));
    EXPECT_LT(scaleX(), 0);  // running on does not mirror back
    EXPECT_EQ(animator->state, "Run");
    Steps(5, kNone);
    EXPECT_LT(scaleX(), 0);  // stopping keeps the facing
    EXPECT_EQ(animator->state, "Idle");
    EXPECT_FLOAT_EQ(animator->speed, 0.5f);
    Step(Keys(false, true));
    EXPECT_GT(scaleX(), 0);
}

TEST_F(PlayerControllerTest, RidesMovingPlatformsAndLeavesThemOnOtherGround) {
    auto* platform = world.AddFloor(0, -3, 3, false, PlayerController::movingPlatformLayer);
    world.AddFloor(-5);
    heroObj->transform()->SetPosition({0, 1});
    Steps(30, kNone);
    ASSERT_EQ(heroObj->transform()->parent(), platform->transform());
    Steps(40, Keys(false, true));  // off the platform, down to the floor
    Steps(60, kNone);
    EXPECT_EQ(pos().y, -5);
    EXPECT_EQ(heroObj->transform()->parent(), nullptr);
}

TEST_F(PlayerControllerTest, InputIsIgnoredWhenNotAcceptedButGravityActs) {
    world.AddFloor(-3);
    heroObj->transform()->SetPosition({0, 0});
    pc->acceptInput = false;
    Steps(60, Keys(false, true, true));
    EXPECT_EQ(pos().x, 0);
    EXPECT_EQ(pos().y, -3);
}

}  // namespace
