// The raycast character motor: landing, walls, one-way platforms, the
// pass-through switch, velocity in real time, hit events and riding.
#include <gmock/gmock.h>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterMotor.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

class MotorTest : public physicstest::PhysicsTest {
protected:
    // A 0.8 x 1.6 hero whose feet are at `feet`.
    CharacterMotor* Hero(Vec2 feet) {
        GameObject* go = NewObject("Hero");
        go->SetLayer(Layers::NameToLayer("Player"));
        go->transform()->SetPosition({feet.x, feet.y + 0.8f});
        go->AddComponent<BoxCollider2D>()->SetSize({0.8f, 1.6f});
        go->AddComponent<Rigidbody2D>();
        auto* m = go->AddComponent<CharacterMotor>();
        m->platformMask = Layers::GetMask({"Ground", "OneWayPlatform", "MovingPlatform"});
        m->oneWayPlatformMask = Layers::GetMask({"OneWayPlatform"});
        m->onControllerCollidedEvent.push_back([this](const RaycastHit2D& h) { hits.push_back(h.gameObject()->name()); });
        Time::deltaTime = 1.0f / 60;
        return m;
    }
    float Feet(CharacterMotor* m) { return m->boundsMin().y; }
    std::vector<std::string> hits;
};

TEST_F(MotorTest, LandingSetsGroundedAndTheLandingFlagOnce) {
    Box({"Floor", {0, -0.5f}, {20, 1}, "Ground"});
    CharacterMotor* m = Hero({0, 2});
    std::vector<bool> landed;
    for (int i = 0; i < 12; ++i) {
        m->Move({0, -0.3f});
        landed.push_back(m->collisionState.becameGroundedThisFrame);
        if (i < 6) {
            EXPECT_FALSE(m->isGrounded()) << i;
        }
    }
    EXPECT_EQ(std::count(landed.begin(), landed.end(), true), 1);
    EXPECT_TRUE(landed[6]);  // 2.0 units: six full moves, the seventh lands
    EXPECT_TRUE(m->isGrounded());
    EXPECT_TRUE(m->collisionState.below);
    EXPECT_NEAR(Feet(m), 0, 1e-4);
    // Standing without a vertical move still reads as grounded.
    m->Move({0, 0});
    EXPECT_TRUE(m->isGrounded());
    EXPECT_FALSE(m->collisionState.becameGroundedThisFrame);
    // Walking off the edge ends it.
    m->transform()->SetPosition({30, 5});
    m->Move({0, -0.1f});
    EXPECT_FALSE(m->isGrounded());
}

TEST_F(MotorTest, WallStopsHorizontalMovementAndSetsTheSideFlag) {
    Box({"Floor", {0, -0.5f}, {20, 1}, "Ground"});
    Box({"Wall", {3.5f, 2}, {1, 4}, "Ground"});
    Box({"WallLeft", {-3.5f, 2}, {1, 4}, "Ground"});
    CharacterMotor* m = Hero({0, 0});
    for (int i = 0; i < 10; ++i) m->Move({0.5f, -0.1f});
    EXPECT_NEAR(m->boundsMax().x, 3, 1e-4);
    EXPECT_TRUE(m->collisionState.right);
    EXPECT_FALSE(m->collisionState.left);
    EXPECT_TRUE(m->isGrounded());
    float x = m->transform()->position().x;
    m->Move({0.5f, -0.1f});
    EXPECT_NEAR(m->transform()->position().x, x, 1e-5);
    m->Move({-10, -0.1f});
    EXPECT_NEAR(m->boundsMin().x, -3, 1e-4);
    EXPECT_TRUE(m->collisionState.left);
    EXPECT_FALSE(m->collisionState.right);
    // A ceiling stops a jump and sets above.
    Box({"Ceiling", {0, 3.5f}, {4, 1}, "Ground"});
    m->transform()->SetPosition({0, 0.8f});
    m->Move({0, 5});
    EXPECT_NEAR(m->boundsMax().y, 3, 1e-4);
    EXPECT_TRUE(m->collisionState.above);
    EXPECT_FALSE(m->isGrounded());
}

TEST_F(MotorTest, OneWayPlatformLetsThroughFromBelowAndHoldsFromAbove) {
    Box({"Ledge", {0, 2.9f}, {6, 0.2f}, "OneWayPlatform"});  // top at 3
    CharacterMotor* m = Hero({0, 0});
    // Rising through it from below.
    for (int i = 0; i < 8; ++i) m->Move({0, 0.5f});
    EXPECT_NEAR(Feet(m), 4, 1e-4);
    EXPECT_FALSE(m->collisionState.above);
    // Coming down onto it.
    for (int i = 0; i < 6; ++i) m->Move({0, -0.3f});
    EXPECT_NEAR(Feet(m), 3, 1e-4);
    EXPECT_TRUE(m->isGrounded());
    // It never blocks sideways.
    m->transform()->SetPosition({-5, 3.5f});  // feet at 2.7, beside and inside its height
    m->Move({3, 0});
    EXPECT_FALSE(m->collisionState.right);
    EXPECT_NEAR(m->transform()->position().x, -2, 1e-4);
}

TEST_F(MotorTest, PassThroughSwitchDropsThroughForOneMove) {
    Box({"Ledge", {0, 2.9f}, {6, 0.2f}, "OneWayPlatform"});
    Box({"Floor", {0, -0.5f}, {20, 1}, "Ground"});
    CharacterMotor* m = Hero({0, 3});
    m->Move({0, -0.1f});
    ASSERT_TRUE(m->isGrounded());
    m->ignoreOneWayPlatformsThisFrame = true;
    m->Move({0, -0.5f});
    EXPECT_FALSE(m->ignoreOneWayPlatformsThisFrame);  // cleared by the move
    EXPECT_NEAR(Feet(m), 2.5f, 1e-4);
    EXPECT_FALSE(m->isGrounded());
    // A switch that was cleared holds the body again next time.
    m->transform()->SetPosition({0, 3.8f});
    m->Move({0, -0.5f});
    EXPECT_NEAR(Feet(m), 3, 1e-4);
    EXPECT_TRUE(m->isGrounded());
    // The switch never lets the body through solid ground.
    m->transform()->SetPosition({0, 0.85f});
    m->ignoreOneWayPlatformsThisFrame = true;
    m->Move({0, -1});
    EXPECT_NEAR(Feet(m), 0, 1e-4);
}

// At a high frame rate the dropping move is shorter than the skin: once the
// feet are below the board's top, the board lets the next small moves go on.
TEST_F(MotorTest, ShortDropsFallThroughAOneWayPlatform) {
    Box({"Ledge", {0, 2.9f}, {6, 0.2f}, "OneWayPlatform"});
    Box({"Floor", {0, -0.5f}, {20, 1}, "Ground"});
    CharacterMotor* m = Hero({0, 3});
    m->Move({0, -0.1f});
    ASSERT_TRUE(m->isGrounded());
    m->ignoreOneWayPlatformsThisFrame = true;
    m->Move({0, -0.007f});  // 3 x gravity x (1/144 s)^2
    ASSERT_LT(Feet(m), 3.0f);
    for (int i = 0; i < 40 && Feet(m) > 2.7f; ++i) m->Move({0, -0.01f});
    EXPECT_LT(Feet(m), 2.8f);  // under the board
    EXPECT_FALSE(m->isGrounded());
    // Resting on a board is not sinking into it: it still holds.
    m->transform()->SetPosition({0, 3.8f});
    for (int i = 0; i < 3; ++i) m->Move({0, -0.5f});
    EXPECT_NEAR(Feet(m), 3, 1e-4);
    EXPECT_TRUE(m->isGrounded());
    // A board lying on the ground: passing through it still lands on the ground.
    Box({"Board", {8, 0.1f}, {2, 0.2f}, "OneWayPlatform"});
    m->transform()->SetPosition({8, 1.1f});  // feet 0.1 above the board
    m->Move({0, -0.1f});
    ASSERT_NEAR(Feet(m), 0.2f, 1e-4);
    m->ignoreOneWayPlatformsThisFrame = true;
    m->Move({0, -0.007f});
    m->Move({0, -0.5f});
    EXPECT_NEAR(Feet(m), 0, 1e-4);
    EXPECT_TRUE(m->isGrounded());
}

TEST_F(MotorTest, VelocityIsDisplacementOverTheRealTimeStep) {
    Box({"Wall", {3.5f, 0}, {1, 10}, "Ground"});
    struct Case {
        float timeScale;
        float frame;
    } cases[] = {{1, 1.0f / 60}, {0.25f, 1.0f / 60}, {0.25f, 1.0f / 30}, {2, 1.0f / 60}};
    for (const Case& c : cases) {
        CharacterMotor* m = Hero({-1, 0});
        Time::timeScale = c.timeScale;
        Time::deltaTime = c.frame * c.timeScale;
        const float dt = Time::realDeltaTime();
        EXPECT_NEAR(dt, c.frame, 1e-6);
        m->Move(Vec2{10, -3} * dt);
        EXPECT_NEAR(m->velocity.x, 10, 1e-3) << c.timeScale;
        EXPECT_NEAR(m->velocity.y, -3, 1e-3) << c.timeScale;
        // Stopped by the wall: only the distance actually moved counts.
        m->transform()->SetPosition({2.5f, 0.8f});
        m->Move(Vec2{10, 0} * dt);
        EXPECT_NEAR(m->velocity.x, 0.1f / dt, 1e-2) << c.timeScale;
        // A frame of zero length keeps the velocity.
        Vec2 before = m->velocity;
        Time::deltaTime = 0;
        m->Move({0, 0});
        EXPECT_EQ(m->velocity, before);
        DestroyImmediate(m->gameObject());
    }
    Time::timeScale = 1;
}

TEST_F(MotorTest, CollidedEventsComeOncePerSurfaceInHitOrder) {
    Box({"TileA", {-0.5f, -0.5f}, {1, 1}, "Ground"});
    Box({"TileB", {0.5f, -0.5f}, {1, 1}, "Ground"});
    Box({"Wall", {1.1f, 1}, {1, 4}, "Ground"});
    Box({"Zone", {0, 0.5f}, {3, 3}, "Ground", true});  // a trigger never blocks nor reports
    CharacterMotor* m = Hero({0, 0.5f});
    m->verticalRays = 6;
    m->Move({1, -1});  // into the corner: the wall first, then both tiles under the feet
    EXPECT_THAT(hits, ElementsAre("Wall", "TileA", "TileB"));
    ASSERT_EQ(m->hitsThisFrame().size(), 3u);
    EXPECT_NEAR(m->hitsThisFrame()[1].normal.y, 1, 1e-4);
    EXPECT_TRUE(m->collisionState.right);
    EXPECT_TRUE(m->collisionState.becameGroundedThisFrame);
    hits.clear();
    m->Move({0, 0});  // standing still is no new hit
    EXPECT_TRUE(hits.empty());
}

TEST_F(MotorTest, RidesAMovingPlatformItIsParentedTo) {
    GameObject* lift = Box({"Lift", {0, -0.25f}, {4, 0.5f}, "MovingPlatform"});
    CharacterMotor* m = Hero({0, 1});
    // What the hero controller does with a hit on layer 11.
    m->onControllerCollidedEvent.push_back([m](const RaycastHit2D& h) {
        if (h.gameObject()->layer() == 11 && !m->transform()->parent())
            m->transform()->SetParent(h.transform(), true);
    });
    for (int i = 0; i < 4 && !m->isGrounded(); ++i) m->Move({0, -0.4f});
    ASSERT_TRUE(m->isGrounded());
    EXPECT_EQ(m->transform()->parent(), lift->transform());
    EXPECT_EQ(hits.front(), "Lift");
    // The lift sinks and rises; the hero goes along and stays on it.
    for (float y : {-1.0f, -3.0f, -2.0f}) {
        lift->transform()->SetPosition({0, y - 0.25f});
        EXPECT_NEAR(Feet(m), y, 1e-4);
        m->Move({0.1f, -0.05f});
        EXPECT_TRUE(m->isGrounded()) << y;
        EXPECT_FALSE(m->collisionState.becameGroundedThisFrame) << y;
        EXPECT_NEAR(Feet(m), y, 1e-4);
    }
}

TEST_F(MotorTest, FieldsComeFromDataByLayerName) {
    auto load = [](const std::string& motor) {
        Template t;
        t.path = "Test/Hero";
        t.file = "hero.json";
        t.root = ParseJson(R"({"name": "Hero", "layer": "Player", "components": [
            {"type": "BoxCollider2D", "size": [0.8, 1.6], "offset": [0, 0.8]},
            {"type": "CharacterMotor", )" + motor + "}]}",
                           "hero.json");
        return Resources::Instantiate(t);
    };
    GameObject* hero = load(R"("skinWidth": 0.03, "verticalRays": 5,
        "platformMask": ["Ground", "OneWayPlatform"], "oneWayPlatformMask": ["OneWayPlatform"])");
    ASSERT_NE(hero, nullptr);
    auto* m = hero->GetComponent<CharacterMotor>();
    EXPECT_FLOAT_EQ(m->skinWidth, 0.03f);
    EXPECT_EQ(m->verticalRays, 5);
    EXPECT_EQ(m->platformMask, (1u << 8) | (1u << 9));
    EXPECT_EQ(m->oneWayPlatformMask, 1u << 9);
    EXPECT_EQ(m->body(), hero->GetComponent<BoxCollider2D>());
    EXPECT_NEAR(m->boundsMin().y, 0, 1e-5);

    LogCapture capture;
    EXPECT_EQ(load(R"("platformMask": ["Ground", "Lava"])"), nullptr);
    ASSERT_FALSE(capture.lines().empty());
    const std::string line = capture.lines().back().text;
    EXPECT_THAT(line, ::testing::HasSubstr("hero.json"));
    EXPECT_THAT(line, ::testing::HasSubstr("platformMask"));
    EXPECT_THAT(line, ::testing::HasSubstr("Lava"));
}

}  // namespace
