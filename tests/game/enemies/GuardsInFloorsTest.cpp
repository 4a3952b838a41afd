#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "enemies/Laser.h"
#include "enemies/Patroller.h"
#include "enemies/Waypoint.h"
#include "enemies/WaypointManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "level/BuildingPlan.h"
#include "level/FloorFile.h"
#include "level/FloorManager.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"
#include "support/LevelFixture.h"

namespace {

using engine::GameObject;

// A level at 3 floors, no effect queue, counting the floor updates.
class GuardsInFloors : public testsupport::LevelTest {
protected:
    GuardsInFloors() : LevelTest(Parts{.level = 3, .effects = false, .light = false, .sound = false, .hero = false, .physics = true}) {}
    void SetUp() override {
        LevelTest::SetUp();
        MsgBus::MessageBus::Instance().Subscribe<MSG_FloorUpdate>(
            MsgBus::MessageHandler<MSG_FloorUpdate>([this](const MSG_FloorUpdate&) { ++floorUpdates; }));
    }
    int floorUpdates = 0;
};

// Design 2 has a Cop1 on columns 10..16 from level 3.
TEST_F(GuardsInFloors, AFloorBuildsItsGuardFromTheTemplateAndHeWalksHisRoute) {
    GameObject* floor = engine::Resources::Instantiate("Floors/FloorType-2");
    ASSERT_NE(floor, nullptr);
    // No frame runs between this call and the checks on the guard's state, count, route and
    // height, so all of that has to be in place when it returns.
    floor->GetComponent<FloorManager>()->SetupEnemies();
    auto* guardT = floor->transform()->Find("Guard-0");
    ASSERT_NE(guardT, nullptr);
    GameObject* guard = guardT->gameObject();
    EXPECT_TRUE(guard->activeSelf());
    auto* cop = guard->GetComponent<Patroller>();
    ASSERT_NE(cop, nullptr);
    EXPECT_EQ(cop->gameEntity, GameEntities::Cop1);
    EXPECT_EQ(cop->minLevel, 3);
    EXPECT_EQ(GameManager::EnsureGameData().levelInfo->gameEntities[static_cast<size_t>(GameEntities::Cop1)], 1);
    // His route's ends stand beside him on the floor, not under him.
    auto* route = guard->GetComponent<WaypointManager>();
    ASSERT_EQ(route->wayPoints.size(), 2u);
    // A point that was a child of the guard would move along with him and he could never reach it.
    // Being a child of the floor, it still belongs to the building.
    for (auto& w : route->wayPoints) {
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->transform()->IsChildOf(guard->transform()));
        EXPECT_TRUE(w->transform()->IsChildOf(floor->transform()));
    }
    EXPECT_FLOAT_EQ(route->wayPoints[0]->transform()->position().x, level::CellX(10));
    EXPECT_FLOAT_EQ(route->wayPoints[1]->transform()->position().x, level::CellX(16));
    EXPECT_FLOAT_EQ(route->speed, 2);
    // Feet on the slab (y 0), starting out towards the left end.
    EXPECT_NEAR(guard->transform()->position().y, 0.78f, 1e-4);
    EXPECT_LT(guard->transform()->localScale().x, 0);
    float minX = 100, maxX = -100;
    // Twelve seconds at 2 units a second allow 24 units of walking, enough to touch both ends. A
    // pause would eat into that, which is one more reason to check pauseTime on each frame.
    for (int i = 0; i < 60 * 12; ++i) {
        Frames(1);
        minX = std::min(minX, guard->transform()->position().x);
        maxX = std::max(maxX, guard->transform()->position().x);
        // Standing in the slab and beside the floor trigger knocks nothing over.
        ASSERT_FLOAT_EQ(route->pauseTime, 0) << i;
    }
    // One frame is a step of 2 / 60 = 0.033 units, so the tolerance lets him turn about three
    // steps away from the exact end.
    EXPECT_NEAR(minX, level::CellX(10), 0.11f);
    EXPECT_NEAR(maxX, level::CellX(16), 0.11f);
    EXPECT_EQ(floorUpdates, 0);
}

TEST_F(GuardsInFloors, AGuardNeverAdvancesTheFloorCounterButTheHeroDoes) {
    // A floor trigger over the whole room, and a guard walking through it.
    GameObject* trigger = engine::NewObject("FloorTrigger");
    trigger->SetLayer(engine::Layers::NameToLayer("Trigger"));
    auto* area = trigger->AddComponent<engine::BoxCollider2D>();
    // Centred on (0, 2), the box spans x -10 to 10 and y 0 to 4. The guard's walk from -8 to 8 at
    // height 1 therefore lies wholly inside it, while the hero's first place at x 12 is outside.
    area->SetSize({20, 4});
    area->SetIsTrigger(true);
    trigger->transform()->SetPosition({0, 2});
    trigger->AddComponent<FloorTrigger>();
    GameObject* guard = engine::Resources::Instantiate("Enemies/Cop2");
    ASSERT_NE(guard, nullptr);
    guard->transform()->SetPosition({-8, 1});
    for (float x : {-8.0f, 8.0f}) {
        GameObject* p = engine::NewObject("Point");
        p->transform()->SetPosition({x, 1});
        guard->GetComponent<WaypointManager>()->wayPoints.emplace_back(p->AddComponent<Waypoint>());
    }
    Frames(60 * 8);
    EXPECT_EQ(floorUpdates, 0);
    EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(engine::Layers::NameToLayer("Enemy"),
                                                           engine::Layers::NameToLayer("Trigger")));
    // Nor does a flying platform sinking through it.
    EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(engine::Layers::NameToLayer("MovingPlatform"),
                                                           engine::Layers::NameToLayer("Trigger")));
    // The hero (a body on the player layer) does, once.
    GameObject* hero = engine::NewObject("Hero");
    hero->SetTag("Player");
    hero->SetLayer(engine::Layers::NameToLayer("Player"));
    hero->AddComponent<engine::BoxCollider2D>();
    hero->AddComponent<engine::Rigidbody2D>();
    hero->transform()->SetPosition({12, 1});
    // The hero first spends two frames outside, so that the jump to x 0 is a real entry. Two more
    // frames inside must still give a count of one, not one per frame.
    Frames(2);
    hero->transform()->SetPosition({0, 1});
    Frames(2);
    EXPECT_EQ(floorUpdates, 1);
}
}  // namespace

namespace {
// The guards come in as the levels rise: none in the first levels, then one
// new kind at a time, the night guards only where it is dark. Read from the
// buildings the game plans (the same draws it makes) and the floors' lines.
TEST_F(GuardsInFloors, NewGuardKindsArriveOneAtATimeAndNightGuardsOnlyInTheDark) {
    const std::map<int, std::string> names = {{10, "Cop1"}, {11, "Cop2"},  {12, "Granny"},  {13, "Mummy"},
                                              {14, "Ghost"}, {15, "Scorpion"}, {16, "Bat"}};
    const std::map<std::string, int> expected = {{"Cop1", 3},  {"Granny", 6}, {"Cop2", 8},  {"Mummy", 10},
                                                 {"Scorpion", 12}, {"Ghost", 15}, {"Bat", 20}};
    for (float difficulty : {1.0f, 2.0f, 3.0f}) {
        std::map<std::string, int> first;
        for (int levelNumber = 0; levelNumber <= 25; ++levelNumber) {
            level::LevelSetup setup = level::LevelSetup::For(levelNumber, difficulty, false);
            level::BuildingPlan plan = level::PlanBuilding(setup);
            ASSERT_TRUE(plan.ok) << levelNumber;
            std::set<std::string> arriving;
            for (const level::PlacedFloor& f : plan.floors) {
                const level::FloorDesign* d = level::FindFloorDesign(
                    f.design == "Ceiling" || f.design == "GroundFloor" ? "Floors/" + f.design : "Floors/FloorType-" + f.design);
                ASSERT_NE(d, nullptr) << f.design;
                for (const level::FloorActor& a : d->actors) {
                    if (!a.guard || !abaseEntity::AppearsInLevel(static_cast<BaseAttributes>(a.attributes), a.minLevel,
                                                                 a.maxLevel, levelNumber, setup.lit))
                        continue;
                    const std::string& kind = names.at(a.gameEntity);
                    if (a.className == "NightPatroller") {
                        EXPECT_FALSE(setup.lit) << kind << " on lit level " << levelNumber;
                    }
                    if (!first.count(kind)) {
                        first[kind] = levelNumber;
                        arriving.insert(kind);
                    }
                }
            }
            EXPECT_LE(arriving.size(), 1u) << "level " << levelNumber << " brings more than one new kind";
        }
        EXPECT_EQ(first, expected) << "difficulty " << difficulty;
    }
}
// The tutorial's own guard and hazards (lines for level 0 alone): on in the
// lit tutorial, off at level 1 - the laser, an item, with its emitter, so no
// bare emitter is left standing on other levels' floors.
TEST_F(GuardsInFloors, TheTutorialsHazardsAreSwitchedOnForItAlone) {
    struct Case { int design; GameEntities kind; };
    const Case cases[] = {{2, GameEntities::Cop1}, {3, GameEntities::Scorpion}, {5, GameEntities::Laser},
                          {6, GameEntities::Scorpion}};
    GameData& gd = GameManager::EnsureGameData();
    for (bool tutorial : {false, true}) {
        gd.levelNumber = tutorial ? 0 : 1;
        gd.levelInfo->litLevel = true;
        for (const Case& c : cases) {
            for (size_t k = 0; k < gd.levelInfo->gameEntities.size(); ++k) gd.levelInfo->gameEntities[k] = 0;
            GameObject* floor = engine::Resources::Instantiate("Floors/FloorType-" + std::to_string(c.design));
            ASSERT_NE(floor, nullptr);
            floor->GetComponent<FloorManager>()->SetupEnemies();
            int tutorialOnly = 0;
            for (abaseEntity* e : floor->GetComponentsInChildren<abaseEntity>(true)) {
                if (e->maxLevel != 0 || e->gameEntity != c.kind) continue;
                ++tutorialOnly;
                EXPECT_EQ(e->gameObject()->activeSelf() && e->transform()->parent()->gameObject()->activeSelf(), tutorial)
                    << "design " << c.design;
                if (dynamic_cast<Laser*>(e)) {
                    EXPECT_EQ(e->transform()->parent()->gameObject()->activeSelf(), tutorial) << "the emitter";
                }
            }
            EXPECT_EQ(tutorialOnly, 1) << "design " << c.design;
            // Counted only where it stands (design 3's dog and design 6's scorpion share a kind).
            EXPECT_EQ(gd.levelInfo->gameEntities[static_cast<size_t>(c.kind)], tutorial ? 1 : 0) << "design " << c.design;
            engine::Runtime::Get().DestroyImmediate(floor);
        }
    }
}

}  // namespace
