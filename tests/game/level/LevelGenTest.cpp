#include <gtest/gtest.h>

#include <algorithm>

#include "FloorFixture.h"
#include "SameBuilding.h"
#include "engine/core/Layers.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/WorldText.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "level/BuildingPlan.h"
#include "level/BuildingScene.h"
#include "level/FloorChecks.h"
#include "level/FloorDisplays.h"
#include "level/FloorManager.h"
#include "level/LevelGen.h"
#include "level/LevelInfo.h"
#include "level/LevelParameters.h"
#include "level/SpawnPoint.h"
#include "progress/SettingsInfo.h"

namespace {

class LevelGenFixture : public leveltest::FloorFixture {
protected:
    void SetUp() override {
        FloorFixture::SetUp();
        GameManager::ResetStatics();
    }
    void TearDown() override {
        engine::Runtime::Get().Reset();
        GameManager::ResetStatics();
        FloorFixture::TearDown();
    }
    // Prepares the level as the game does and builds it with objects.
    LevelInfo& Prepare(int level, float difficulty, bool tutorial) {
        GameData& gd = GameManager::EnsureGameData();
        gd.settingsInfo->showTutorial = tutorial;
        gd.settingsInfo->difficultyLevel = tutorial ? -3.0f : difficulty;
        gd.levelInfo->PrepareNewLevel(1, tutorial ? 0 : level);
        gd.levelInfo->starFloorsToSkipTop = 5;
        gd.levelInfo->starFloorsToSkipBottom = 5;
        return *gd.levelInfo;
    }
    LevelParameters Parameters(const LevelInfo& info, int level, float difficulty, bool tutorial) {
        LevelParameters lp(info.litLevel, info.totalFloors());
        auto s = level::LevelSetup::For(level, difficulty, tutorial);
        for (int k = 0; k < 10; ++k) lp.genCount[static_cast<size_t>(k)] = s.genCount[static_cast<size_t>(k)];
        return lp;
    }
    static std::vector<engine::GameObject*> Children(engine::GameObject* go) {
        std::vector<engine::GameObject*> out;
        for (int i = 0; i < go->transform()->childCount(); ++i) out.push_back(go->transform()->GetChild(i)->gameObject());
        return out;
    }
};

using leveltest::ExpectSameBuilding;

}  // namespace

// The objects the generator puts up are its plan, the one --check-floors
// reads: for levels across 0-100 (each difficulty in turn), the tutorial and
// other seeds, every design, item (at the spawn point the plan names), star
// and count.
TEST_F(LevelGenFixture, BuildsThePlannedBuildingAcrossLevels) {
    std::vector<level::LevelSetup> setups;
    for (int lvl = 0; lvl <= 100; lvl += 4) setups.push_back(level::LevelSetup::For(lvl, static_cast<float>(1 + lvl % 3), false));
    setups.push_back(level::LevelSetup::For(0, 2, true));
    for (int seed : {1, 77, 4242}) {
        auto s = level::LevelSetup::For(12, 3, false);
        s.seed = seed;
        setups.push_back(s);
    }
    for (const auto& s : setups) {
        std::string what = "level " + std::to_string(s.levelNumber) + " seed " + std::to_string(s.seed);
        ExpectSameBuilding(level::GenerateBuilding(s), level::PlanBuilding(s), what);
        if (HasFatalFailure()) return;
    }
}

// The scene the generator leaves: "Level" with the ceiling, "Floors" and the
// ground floor; exactly the three chosen stars on; nothing else at the root.
TEST_F(LevelGenFixture, LevelStructureAndStars) {
    for (auto s : {level::LevelSetup::For(1, 2, false), level::LevelSetup::For(0, 2, true)}) {
        level::BuildingPlan b = level::GenerateBuilding(s);
        ASSERT_TRUE(b.ok);
        engine::GameObject* lvl = engine::GameObject::Find("Level");
        ASSERT_TRUE(lvl);
        EXPECT_EQ(lvl->transform()->localPosition().y, 0.0f);
        auto top = Children(lvl);
        ASSERT_EQ(top.size(), 3u);
        EXPECT_EQ(top[0]->name(), "Ceiling");
        EXPECT_EQ(top[0]->transform()->localPosition().y, 1.0f);
        EXPECT_EQ(top[1]->name(), "Floors");
        EXPECT_EQ(top[2]->name(), "GroundFloor");
        EXPECT_EQ(top[2]->transform()->localPosition().y, 5.0f - 5.0f * static_cast<float>(s.totalFloors));
        auto floors = Children(top[1]);
        ASSERT_EQ(static_cast<int>(floors.size()), s.totalFloors - 1);  // top floor and the random ones
        EXPECT_EQ(floors[0]->name(), "FloorType-1");
        // The places other parts fill: the hero's start and the loot on top,
        // the platforms above the roof, the finish area on the ground floor.
        engine::Transform* start = floors[0]->transform()->Find("HeroStart");
        ASSERT_TRUE(start);
        EXPECT_EQ(start->position().x, -2.5f);
        EXPECT_TRUE(floors[0]->transform()->Find("LootPlace"));
        engine::Transform* wait = top[0]->transform()->Find("FlyingPlatformPlace");
        ASSERT_TRUE(wait);
        EXPECT_GT(wait->position().y, 5.0f);
        engine::Transform* finish = top[2]->transform()->Find("FinishTrigger");
        ASSERT_TRUE(finish);
        auto* area = finish->gameObject()->GetComponent<engine::BoxCollider2D>();
        ASSERT_TRUE(area);
        EXPECT_TRUE(area->isTrigger());
        for (size_t i = 0; i < floors.size(); ++i)
            EXPECT_EQ(floors[i]->transform()->localPosition().y, -5.0f * static_cast<float>(i));
        // Rejected candidates are gone: the only root is "Level".
        int roots = 0;
        engine::Runtime::Get().ForEachRoot([&](engine::GameObject&) { ++roots; });
        EXPECT_EQ(roots, 1);

        // The stars on are list positions a, b and c counted from the top down.
        std::vector<engine::GameObject*> all;
        lvl->Walk(true, [&](engine::GameObject& g) {
            if (g.tag() == "Star") all.push_back(&g);
            return true;
        });
        ASSERT_EQ(static_cast<int>(all.size()), b.starObjects);
        for (size_t i = 1; i < all.size(); ++i)
            EXPECT_GE(all[i - 1]->transform()->position().y, all[i]->transform()->position().y);
        std::vector<int> on;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->activeSelf()) on.push_back(static_cast<int>(i));
        std::vector<int> chosen(b.stars.begin(), b.stars.end());
        EXPECT_EQ(on, chosen);
        int m = (s.totalFloors - 12) / 3;
        EXPECT_GE(b.stars[0], 1);
        EXPECT_LT(b.stars[0], m);
        EXPECT_GE(b.stars[1], m);
        EXPECT_LT(b.stars[1], 2 * m);
        EXPECT_GE(b.stars[2], 2 * m);
        EXPECT_LT(b.stars[2], 3 * m);
        EXPECT_EQ(GameManager::gameData->levelInfo->gameEntities[3], 3);
        // Signs: the floor count minus the position, the ground floor 1.
        for (auto& f : b.floors)
            if (f.design != "Ceiling") {
                EXPECT_EQ(f.sign, s.totalFloors - f.position) << f.position;
            }
        EXPECT_EQ(b.floors.back().sign, 1);
    }
}

// No level without the chase: on the roof as the game builds it, every way
// from the hero's start to a hole in the slab passes through the loot's
// trigger. The fill knows no jump limits and the roof (the ceiling's solid
// bottom row, right above the room) closes it; without the trigger it does
// find the way down.
TEST_F(LevelGenFixture, EveryWayDownFromTheRoofTakesTheLoot) {
    const level::FloorDesign* top = level::FindFloorDesign("Floors/FloorType-1");
    const level::FloorDesign* ceiling = level::FindFloorDesign("Floors/Ceiling");
    ASSERT_TRUE(top && ceiling);
    level::BuildingPlan plan = level::PlanBuilding(level::LevelSetup::For(1, 2, false));
    ASSERT_EQ(plan.floors[0].design, "Ceiling");
    // The ceiling's row 0 starts where the top floor's room ends.
    EXPECT_EQ(plan.floors[0].y + level::CellY(0) - 0.5f, level::CellY(0) + 0.5f);
    for (int c = 0; c < level::kFloorColumns; ++c) EXPECT_TRUE(ceiling->Solid(c, 0)) << c;

    engine::Rect trigger;
    std::string error;
    ASSERT_TRUE(level::TopFloorLootArea(trigger, error)) << error;
    EXPECT_FALSE(level::WaysDownAvoiding(*top, engine::Rect{}).empty());
    EXPECT_EQ(level::WaysDownAvoiding(*top, trigger), std::set<int>{})
        << "trigger x " << trigger.x << ".." << trigger.x + trigger.w << ", y " << trigger.y << ".." << trigger.y + trigger.h;
}

// Played again (a restart prepares the level anew): the same building, and
// it replaces the last one.
TEST_F(LevelGenFixture, ALevelPlayedAgainIsTheSameBuilding) {
    auto s = level::LevelSetup::For(23, 2, false);
    level::BuildingPlan first = level::GenerateBuilding(s);
    level::BuildingPlan again = level::GenerateBuilding(s);
    ExpectSameBuilding(again, first, "level 23 again");
    int levels = 0;
    engine::Runtime::Get().ForEachRoot([&](engine::GameObject& g) { levels += g.name() == "Level"; });
    EXPECT_EQ(levels, 1);
}

TEST_F(LevelGenFixture, GuardsAreSwitchedAndCounted) {
    // One floor: a guard for levels 5+, a hazard for dark levels, a coin, and
    // a coin carried inside the guard's object.
    Write("floors/FloorType-2.floor", Plain(2) + "");
    auto t = engine::Resources::Load("Floors/FloorType-2");
    ASSERT_TRUE(t);
    struct Case { int level; bool guardOn; int cops, bats, coins; };
    for (auto c : {Case{1, false, 0, 0, 2}, Case{5, true, 1, 1, 2}, Case{6, true, 1, 0, 2}}) {
        LevelInfo& info = Prepare(c.level, 2, false);
        engine::GameObject* floor = engine::Resources::Instantiate(*t);
        ASSERT_TRUE(floor);
        auto add = [&](const char* name, GameEntities kind, int minLevel, BaseAttributes attrs, engine::Transform* parent,
                       bool enemy) -> engine::GameObject* {
            engine::GameObject* go = engine::NewObject(name, parent);
            abaseEntity* e = enemy ? static_cast<abaseEntity*>(go->AddComponent<EnemyPlace>()) : go->AddComponent<abaseEntity>();
            e->gameEntity = kind;
            e->minLevel = minLevel;
            e->baseAttributes = attrs;
            return go;
        };
        auto both = static_cast<BaseAttributes>(3);
        engine::GameObject* guard = add("Guard", GameEntities::Cop1, 5, both, floor->transform(), true);
        add("Bat", GameEntities::Bat, 0, BaseAttributes::Attribute_DarkLevelEntity, floor->transform(), true);
        add("Carried", GameEntities::Coin, 0, both, guard->transform(), false);
        floor->GetComponent<FloorManager>()->SetupEnemies();
        EXPECT_EQ(guard->activeSelf(), c.guardOn) << c.level;
        EXPECT_EQ(info.gameEntities[10], c.cops) << c.level;
        EXPECT_EQ(info.gameEntities[16], c.bats) << c.level;
        EXPECT_EQ(info.gameEntities[1], c.coins) << c.level;  // the floor's coin and the carried one
        engine::DestroyImmediate(floor);
    }
}

TEST_F(LevelGenFixture, SpawnPointsWithoutBudgetStillDraw) {
    LevelInfo& info = Prepare(1, 2, false);
    engine::GameObject* floor = engine::NewObject("Floor");
    auto* sp = engine::NewObject("SpawnPoint", floor->transform())->AddComponent<SpawnPoint>();
    sp->transform()->SetLocalPosition({3, 1});
    sp->allowedItems = {{CollectibleTypes::InvisPotion, 1}, {CollectibleTypes::Clock, 1}, {CollectibleTypes::EMP, 1}};
    LevelParameters lp(true, 50);
    engine::Random replay(*info.rnd);
    sp->SpawnItem(1, lp);
    for (int k = 0; k < 3; ++k) replay.NextDouble();
    EXPECT_EQ(info.rnd->NextU64(), replay.NextU64());
    EXPECT_EQ(floor->transform()->childCount(), 1);

    // With budget for the clock only: two draws, and the clock stands where the point is.
    lp.genCount[6] = 1;
    engine::Random replay2(*info.rnd);
    sp->SpawnItem(1, lp);
    replay2.NextDouble();
    replay2.NextDouble();
    EXPECT_EQ(info.rnd->NextU64(), replay2.NextU64());
    EXPECT_EQ(lp.genCount[6], 0);
    ASSERT_EQ(floor->transform()->childCount(), 2);
    engine::GameObject* clock = floor->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(clock->name(), "Clock");
    EXPECT_EQ(clock->transform()->position().x, 3.0f);
    EXPECT_EQ(clock->transform()->position().y, 1.0f);
}

namespace {
struct Tally {
    int messages = 0;
    void On(const MSG_FloorUpdate&) { ++messages; }
};
// A body the collision world moves with, 1 x 1.8 units.
engine::GameObject* Body(const char* name, engine::Vec2 at) {
    engine::GameObject* go = engine::NewObject(name);
    go->SetTag("Player");
    go->SetLayer(engine::Layers::NameToLayer("Player"));
    go->transform()->SetPosition(at);
    go->AddComponent<engine::Rigidbody2D>();
    go->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1.8f});
    return go;
}
}  // namespace

// Two real floors' triggers passed on the way down, then a second body
// through the first trigger: the displays after 0, 1 and 2 reports.
TEST_F(LevelGenFixture, DisplaysFollowTheTriggers) {
    LevelInfo& info = Prepare(1, 2, false);
    ASSERT_EQ(info.totalFloors(), 50);
    Tally tally;
    MsgBus::MessageBus::Instance().Subscribe<MSG_FloorUpdate>(&tally, &Tally::On);
    engine::GameObject* hud = engine::NewObject("Hud");
    engine::NewObject("LevelState", hud->transform())->AddComponent<engine::WorldText>();
    auto* counter = hud->AddComponent<FloorCounter>();
    engine::GameObject* second = engine::NewObject("Handler");
    engine::NewObject("LevelState", second->transform())->AddComponent<engine::WorldText>();
    auto* handler = second->AddComponent<FloorHandler>();
    auto text = [](engine::Component* c) {
        return c->transform()->Find("LevelState")->gameObject()->GetComponent<engine::WorldText>()->text;
    };
    EXPECT_EQ(counter->shownText(), "FLOOR 50");
    EXPECT_EQ(text(counter), "FLOOR 50");
    EXPECT_EQ(handler->shownText(), "");  // unchanged before the first report
    for (int i = 1; i <= 2; ++i) {
        engine::GameObject* f = engine::Resources::Instantiate("Floors/FloorType-2");
        ASSERT_TRUE(f);
        f->transform()->SetPosition({0, -5.0f * static_cast<float>(i)});
    }
    // Falling through floor 1's room into floor 2's (triggers on their top rows).
    engine::GameObject* hero = Body("Hero", {-8, -1});
    struct Step { float y; int reports; std::string counter, handler; };
    for (auto st : {Step{-1.5f, 1, "FLOOR 50", "50"}, Step{-6.5f, 2, "FLOOR 49", "49"}}) {
        hero->transform()->SetPosition({-8, st.y});
        Frames(2);
        EXPECT_EQ(tally.messages, st.reports) << st.y;
        EXPECT_EQ(text(counter), st.counter) << st.y;
        EXPECT_EQ(text(handler), st.handler) << st.y;
    }
    EXPECT_EQ(handler->floor(), 2);
    EXPECT_EQ(info.floorCountIndex, 1);
    // Another collider entering a counted trigger: nothing.
    Body("Other", {-6, -1.5f});
    hero->transform()->SetPosition({-8, 20});
    Frames(2);
    hero->transform()->SetPosition({-8, -1.5f});
    Frames(2);
    EXPECT_EQ(tally.messages, 2);
    // Destroyed displays leave the bus.
    engine::DestroyImmediate(hud);
    engine::DestroyImmediate(second);
    MsgBus::MessageBus::Instance().Unsubscribe<MSG_FloorUpdate>(&tally, &Tally::On);
    EXPECT_EQ(MsgBus::MessageBus::Instance().HandlerCount<MSG_FloorUpdate>(), 0u);
}
