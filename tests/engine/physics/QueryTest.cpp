// Area and ray queries, the settings file and the debug outlines.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "PhysicsFixture.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

// Reduces a query result to object names in the order the query returned them, so ElementsAre
// checks both what was found and its order.
std::vector<std::string> Names(const std::vector<Collider2D*>& v) {
    std::vector<std::string> out;
    for (auto* c : v) out.push_back(c->gameObject()->name());
    return out;
}

TEST_F(PhysicsTest, OverlapAreaFiltersByLayerAndTrigger) {
    // The wall covers x -0.5 to 0.5 and the ladder x 0.25 to 0.75, so both reach into the area
    // from -1 to 1. Far starts at x 9.5 and must not appear.
    Box({"Wall", {0, 0}, {1, 3}, "Ground"});
    Box({"Ladder", {0.5f, 0}, {0.5f, 4}, "Ladder", true});
    Box({"Far", {10, 0}, {1, 1}, "Ground"});
    const Vec2 a{-1, -1}, b{1, 1};
    EXPECT_THAT(Names(Physics2D::OverlapAreaAll(a, b)), ::testing::ElementsAre("Wall", "Ladder"));
    // The corners are swapped on purpose: the area has to be the same whichever corner comes
    // first. The last argument leaves out triggers, which drops the ladder.
    EXPECT_THAT(Names(Physics2D::OverlapAreaAll(b, a, Physics2D::kAllLayers, false)), ::testing::ElementsAre("Wall"));
    // Bit 12 is the Ladder layer. The wall also lies in the area, so the mask alone decides the
    // answer.
    Collider2D* ladder = Physics2D::OverlapArea(a, b, 1u << 12);
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->gameObject()->name(), "Ladder");
    EXPECT_EQ(Physics2D::OverlapArea(a, b, Layers::GetMask({"Enemy"})), nullptr);
    // Touching edges count; a gap does not.
    EXPECT_NE(Physics2D::OverlapArea({0.5f, 0}, {0.6f, 0.5f}, Layers::GetMask({"Ground"})), nullptr);
    // The wall's right edge is at x 0.5, so an area starting at 0.51 misses it by 0.01.
    EXPECT_EQ(Physics2D::OverlapArea({0.51f, 0}, {0.6f, 0.5f}, Layers::GetMask({"Ground"})), nullptr);
}

TEST_F(PhysicsTest, QueriesSeeObjectsWhereTheyAreNow) {
    GameObject* lift = Box({"Lift", {0, 0}, {2, 0.5f}, "MovingPlatform"});
    EXPECT_NE(Physics2D::OverlapArea({-0.1f, -0.1f}, {0.1f, 0.1f}), nullptr);
    lift->transform()->SetPosition({0, -7});  // no body, no fixed step between
    EXPECT_EQ(Physics2D::OverlapArea({-0.1f, -0.1f}, {0.1f, 0.1f}), nullptr);
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {0, -1}, 10);
    ASSERT_TRUE(hit);
    // The lift's centre is now at y -7 and its half height is 0.25, so the ray from the origin
    // meets its top at -6.75 and the normal points up.
    EXPECT_NEAR(hit.distance, 6.75f, 1e-4);
    EXPECT_NEAR(hit.point.y, -6.75f, 1e-4);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4);
    EXPECT_EQ(hit.gameObject(), lift);
}

TEST_F(PhysicsTest, RaycastTakesTheNearestByMaskAndSkipsTriggersUnlessAsked) {
    Box({"Zone", {2, 0}, {1, 1}, "Trigger", true});
    Box({"Enemy", {4, 0}, {1, 1}, "Enemy"});
    Box({"Wall", {6, 0}, {1, 1}, "Ground"});
    // The boxes stand in a row along the ray with their near faces at 1.5, 3.5 and 5.5. Each row
    // changes the mask or the trigger switch, and so which box is the nearest one left. A null
    // name means no hit is expected.
    struct Case {
        unsigned mask;
        bool triggers;
        const char* expect;
        float distance;
    } cases[] = {
        {Physics2D::kAllLayers, false, "Enemy", 3.5f},
        {Physics2D::kAllLayers, true, "Zone", 1.5f},
        {Layers::GetMask({"Ground"}), true, "Wall", 5.5f},
        {Layers::GetMask({"Player"}), true, nullptr, 0},
    };
    for (const Case& c : cases) {
        // The direction has length 2, yet distances must come out in world units, so the ray has
        // to normalise it. The enemy is hit at 3.5, which is a fraction of 3.5 / 20 = 0.175.
        RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0}, 20, c.mask, c.triggers);
        if (!c.expect) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit) << c.expect;
        EXPECT_EQ(hit.gameObject()->name(), c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4) << c.expect;
        EXPECT_NEAR(hit.fraction, c.distance / 20, 1e-5) << c.expect;
    }
    // Too short, zero length, or from inside: nothing.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 3.4f));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 10));
    // The ray starts at the enemy's centre. A collider that holds the start point is not reported,
    // so the first hit is the wall behind it.
    EXPECT_EQ(Physics2D::Raycast({4, 0}, {1, 0}, 10).gameObject()->name(), "Wall");
}

TEST_F(PhysicsTest, LayerNamesAndMatrixComeFromTheSettingsFile) {
    EXPECT_EQ(Layers::NameToLayer("Ground"), 8);
    EXPECT_EQ(Layers::NameToLayer("OneWayPlatform"), 9);
    EXPECT_EQ(Layers::NameToLayer("MovingPlatform"), 11);
    EXPECT_EQ(Layers::NameToLayer("Ladder"), 12);
    EXPECT_EQ(Layers::GetMask({"Ladder"}), 4096u);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(14, 13));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(10, 14));
    // The pair is set as (10, 14) and read back as (14, 10): the order of the two layers must not
    // matter.
    Physics2D::IgnoreLayerCollision(10, 14);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(14, 10));
}

// Puts a physics.json of the test's own in front of the engine by adding a folder under the data
// directory as an asset root. Writing alone changes nothing: a test calls Write and then
// Physics2D::ReloadSettings.
class SettingsFileTest : public PhysicsTest {
protected:
    void Write(const std::string& text) {
        dir_ = dataDir() + "/assets";
        std::filesystem::create_directories(dir_);
        // The temporary stream closes at the end of the statement, so the whole text is on disk
        // before a reload reads it. A later call replaces the earlier text.
        std::ofstream(dir_ + "/physics.json") << text;
        Assets::AddRoot(dir_);
    }
    void TearDown() override {
        // The root has to go before the reload, or the reload would read the test's file again and
        // its layer names would carry over into later tests.
        if (!dir_.empty()) Assets::RemoveRoot(dir_);
        Physics2D::ReloadSettings();
        PhysicsTest::TearDown();
    }
    // Stays empty until Write runs, which tells TearDown whether there is a root to remove.
    std::string dir_;
};

TEST_F(SettingsFileTest, BadFilesNameTheFieldAndFallBackToTheEnginesOwnNames) {
    // Indexes in the expected field count from zero: ignoreCollisions[0][1] is the second name of
    // the first pair, "Nope", which is not among the layers. The last text is cut short, so only
    // the file can be named.
    struct Case {
        const char* text;
        const char* field;
    } cases[] = {
        {R"({"layers": ["Default", 3]})", "layers[1]"},
        {R"({"layers": ["A", "A"]})", "layers[1]"},
        {R"({"layers": ["A"], "ignoreCollisions": [["A", "Nope"]]})", "ignoreCollisions[0][1]"},
        {R"({"layers": ["A"], "ignoreCollisions": [["A"]]})", "ignoreCollisions[0]"},
        {R"({"layers": ["A"], "colours": 1})", "colours"},
        {R"({"layers": [])", "physics.json"},
    };
    for (const Case& c : cases) {
        Write(c.text);
        // Starts after the file is written and just before the reload, so the last captured line
        // is the reload's own complaint.
        LogCapture capture;
        EXPECT_FALSE(Physics2D::ReloadSettings()) << c.text;
        ASSERT_FALSE(capture.lines().empty()) << c.text;
        EXPECT_THAT(capture.lines().back().text, ::testing::HasSubstr(c.field)) << c.text;
        EXPECT_THAT(capture.lines().back().text, ::testing::HasSubstr("physics.json")) << c.text;
        // The game's layers come from the file alone; the engine keeps its own.
        EXPECT_EQ(Layers::NameToLayer("Ground"), -1) << c.text;
        EXPECT_EQ(Layers::NameToLayer("UI"), 5) << c.text;
        // The game's settings ignore this pair, so a failed reload must also clear the collision
        // matrix and not just the names.
        EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(13, 14)) << c.text;
    }
}

TEST_F(SettingsFileTest, CustomNamesAndIgnoredPairsApply) {
    // A name's place in the array is its layer number: Rock is the ninth entry and gets 8, Hero
    // the eleventh and gets 10.
    Write(R"({"layers": ["Default", "", "", "", "", "", "", "", "Rock", "", "Hero"],
              "ignoreCollisions": [["Hero", "Rock"]]})");
    EXPECT_TRUE(Physics2D::ReloadSettings());
    EXPECT_EQ(Layers::NameToLayer("Rock"), 8);
    EXPECT_EQ(Layers::NameToLayer("Ground"), -1);
    // The two boxes lie on the same spot and the hero is a trigger with a body. With the pair
    // ignored, the step must log nothing for them.
    Box({"Hero", {0, 0}, {1, 1}, "Hero", true, true});
    Box({"Rock", {0, 0}, {1, 1}, "Rock"});
    Step();
    EXPECT_THAT(TakeLog(), ::testing::IsEmpty());
}

TEST_F(PhysicsTest, DebugShapesListEveryColliderOutline) {
    GameObject* bar = Box({"Bar", {5, 5}, {2, 1}, "Ground"});
    bar->transform()->SetLocalRotation(90);
    Box({"Zone", {-5, 0}, {1, 1}, "Trigger", true, true});
    auto all = PhysicsDebug::Shapes();
    ASSERT_EQ(all.size(), 2u);
    // The rectangle is given as x, y, width and height, so it covers x 4 to 6 and y 3 to 7. That
    // takes in the bar and leaves out the zone at x -5.
    auto near = PhysicsDebug::Shapes(Rect{4, 3, 2, 4});
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].layer, 8);
    EXPECT_FALSE(near[0].isTrigger);
    // Takes the extremes over all corners, so the check does not depend on the order in which they
    // are listed.
    float minY = 1e9f, maxY = -1e9f;
    for (Vec2 p : near[0].corners) { minY = std::min(minY, p.y); maxY = std::max(maxY, p.y); }
    EXPECT_NEAR(minY, 4, 1e-4);  // rotated: 2 units tall
    EXPECT_NEAR(maxY, 6, 1e-4);
    auto zone = PhysicsDebug::Shapes(Rect{-6, -1, 2, 2});
    ASSERT_EQ(zone.size(), 1u);
    EXPECT_TRUE(zone[0].isTrigger);
    EXPECT_TRUE(zone[0].hasRigidbody);
}


// A transform holds the first of its colliders and each the next: moves must
// reach all of them, before and after one in the middle or at the head goes.
TEST_F(PhysicsTest, EveryColliderOfAMovedObjectFollowsIt) {
    GameObject* go = Box({"Multi", {0, 0}, {1, 1}, "Ground"});
    // The box that came with the object is the first entry. The loop adds two more at offsets 5
    // and 10, so the three can be told apart by where they are found.
    std::vector<BoxCollider2D*> boxes = {go->GetComponent<BoxCollider2D>()};
    for (float dx : {5.0f, 10.0f}) {
        auto* c = go->AddComponent<BoxCollider2D>();
        c->SetSize({1, 1});
        c->SetOffset({dx, 0});
        boxes.push_back(c);
    }
    // Counts the colliders touching a square 0.4 wide around x. The boxes are 1 wide and 5 apart,
    // so one probe can meet only one of them.
    auto found = [](float x) { return Physics2D::OverlapAreaAll({x - 0.2f, -0.2f}, {x + 0.2f, 0.2f}).size(); };
    go->transform()->SetPosition({20, 0});
    for (float x : {20.0f, 25.0f, 30.0f}) EXPECT_EQ(found(x), 1u) << x;
    EXPECT_EQ(found(0), 0u);
    // Removes the middle collider. After the move to 40, the first and third must be found at 40
    // and 50, with nothing at 45.
    Runtime::Get().DestroyImmediate(boxes[1]);
    go->transform()->SetPosition({40, 0});
    EXPECT_EQ(found(40), 1u);
    EXPECT_EQ(found(45), 0u);
    EXPECT_EQ(found(50), 1u);
    // Removes the first collider, leaving just the one at offset 10. After the move to 60 it must
    // be at 70 and gone from its old place at 50.
    Runtime::Get().DestroyImmediate(boxes[0]);
    go->transform()->SetPosition({60, 0});
    EXPECT_EQ(found(70), 1u);
    EXPECT_EQ(found(50), 0u);
}
}  // namespace
