// The hero on the engine's character motor and collision world: the cases
// where the real rays matter (walls, one-way platforms, ladders, falls).
#if __has_include("engine/physics/CharacterMotor.h")
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "player/PlayerController.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vec2;

// Fixture that builds small worlds from box colliders and steps a hero through them by hand. A
// test places slabs, walls or a ladder, calls Hero, then advances him with Steps, where each step
// is one PlayerController::Run at a fixed sixtieth of a second. Positions and states are read back
// through feet and state, which use the hero made last, so Hero must come before any of them.
class MotorIntegrationTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Physics2D::ReloadSettings();
        engine::Time::timeScale = 1;
        engine::Time::deltaTime = 1.0f / 60;
    }
    engine::GameObject* Box(const char* name, Vec2 centre, Vec2 size, const char* layer) {
        auto* go = engine::NewObject(name);
        go->SetLayer(engine::Layers::NameToLayer(layer));
        go->transform()->SetPosition(centre);
        go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        return go;
    }
    // A slab whose top is at y.
    engine::GameObject* Slab(float y, float x0 = -10, float x1 = 10, const char* layer = "Ground") {
        // The box is 1 high and centred half a unit below y, which puts its top at y. The ends
        // work alike: -10 to 2 gives a centre at x = -4 and a width of 12.
        return Box(layer, {(x0 + x1) / 2, y - 0.5f}, {x1 - x0, 1}, layer);
    }
    PlayerController* Hero(Vec2 feet) {
        auto* go = engine::NewObject("Hero");
        go->SetTag("Player");
        go->SetLayer(engine::Layers::NameToLayer("Player"));
        go->transform()->SetPosition(feet);
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize({0.8f, 1.5f});
        // Half the height of 1.5, so the bottom of the box lies at the transform's position and
        // that position is the hero's feet.
        box->SetOffset({0, 0.75f});
        go->AddComponent<engine::Rigidbody2D>();
        auto* m = go->AddComponent<engine::CharacterMotor>();
        // One-way platforms are in both masks: they are ground to stand on, and the second mask
        // marks those he can pass through. Ladders are in neither.
        m->platformMask = engine::Layers::GetMask({"Ground", "OneWayPlatform", "MovingPlatform"});
        m->oneWayPlatformMask = engine::Layers::GetMask({"OneWayPlatform"});
        hero = go->AddComponent<PlayerController>();
        // Fails at once if the controller did not pick up the motor added above.
        EXPECT_NE(hero->characterController(), nullptr);
        return hero;
    }
    // The same input is held for all n steps; left out, it means no keys at all.
    void Steps(int n, InputValues in = {}) {
        for (int i = 0; i < n; ++i) hero->Run(in);
    }
    Vec2 feet() const { return hero->transform()->position(); }
    MovementState state() const { return hero->movementData.movementState; }

    PlayerController* hero = nullptr;
};

InputValues Right() { InputValues v; v.rightInput = true; return v; }
InputValues Down() { InputValues v; v.verticalDownInput = true; return v; }
InputValues Up() { InputValues v; v.verticalUpInput = true; return v; }

// From 0.5 up he settles on the platform well within 30 steps. The drop of 5 units takes under
// half a second at gravity -50, so most of the 60 later steps press down against the solid slab,
// which must hold him.
TEST_F(MotorIntegrationTest, DownDropsThroughOneWayPlatformsButNotThroughSolidFloors) {
    Slab(0, -10, 10, "OneWayPlatform");
    Slab(-5);
    Hero({0, 0.5f});
    Steps(30);
    ASSERT_NEAR(feet().y, 0, 1e-3);
    ASSERT_EQ(state(), MovementState::IDLE);
    Steps(1, Down());
    Steps(60, Down());  // keeps holding down on the solid floor below
    EXPECT_NEAR(feet().y, -5, 1e-3);
    EXPECT_EQ(state(), MovementState::IDLE);
}

TEST_F(MotorIntegrationTest, OneFloorIsSurvivedAndTenUnitsKill) {
    struct Case { float lower; bool dies; };
    for (Case c : {Case{-5, false}, Case{-10.5f, true}}) {
        SCOPED_TRACE(c.lower);
        // Clears the slabs and hero of the previous case, whose higher floor could otherwise catch
        // this fall.
        engine::Runtime::Get().Reset();
        engine::Time::deltaTime = 1.0f / 60;
        Slab(0, -10, 2);
        Slab(c.lower, -10, 10);
        Hero({0, 0});
        Steps(10);
        // Forty steps at speed 10 cover up to about 6.7 units: past the upper slab's end at x = 2,
        // yet short of the lower one's at 10.
        Steps(40, Right());
        Steps(90);
        // Checked for the deadly fall too: he is judged after reaching the lower slab, not in the
        // air.
        EXPECT_NEAR(feet().y, c.lower, 1e-3);
        EXPECT_EQ(state() == MovementState::DEAD, c.dies);
    }
}

TEST_F(MotorIntegrationTest, WallStopsTheRunWithoutChangingTheState) {
    Slab(0);
    // Centred at 3.5 and 1 wide, so its near face is at x = 3, where the hero's right edge must
    // stop. Unhindered he would run about twice as far.
    Box("Wall", {3.5f, 2}, {1, 4}, "Ground");
    Hero({0, 0});
    Steps(10);
    Steps(40, Right());
    EXPECT_NEAR(hero->characterController()->boundsMax().x, 3, 1e-3);
    EXPECT_TRUE(hero->characterController()->collidedRight());
    EXPECT_EQ(state(), MovementState::WALKING);
}

TEST_F(MotorIntegrationTest, LaddersAreFoundOnTheirLayerAndClimbed) {
    Slab(0);
    Slab(5, -10, 10, "OneWayPlatform");
    auto* ladder = Box("Ladder", {0, 2.5f}, {0.6f, 5}, "Ladder");
    Hero({0, 0});
    Steps(10);
    // One second at climbing speed 3 lifts him about 3 units, short of the ladder's top at 5, so
    // he must still be climbing and be the ladder's child.
    Steps(60, Up());
    EXPECT_EQ(state(), MovementState::CLIMBING);
    EXPECT_GT(feet().y, 2);
    EXPECT_EQ(hero->transform()->parent(), ladder->transform());
}

TEST_F(MotorIntegrationTest, MirroredHeroKeepsHisBox) {
    Slab(0);
    Hero({0, 0});
    Steps(10);
    InputValues left;
    left.leftInput = true;
    Steps(5, left);
    // Turning left mirrors him through a negative x scale, which the collider also inherits.
    EXPECT_LT(hero->transform()->localScale().x, 0);
    Steps(10);
    EXPECT_NEAR(feet().y, 0, 1e-3);
    // The signed difference must remain 0.8: mirroring may neither swap the box's edges nor change
    // its width.
    EXPECT_NEAR(hero->characterController()->boundsMax().x - hero->characterController()->boundsMin().x, 0.8f, 1e-3);
}

}  // namespace
#endif
